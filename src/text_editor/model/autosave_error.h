#pragma once

#include <QString>

namespace qm {

// Why an autosave (or a read that needs a stable date) was refused.
enum class AutosaveError { fileChangedOutsideApp, modificationDateUnavailable };

// The case name; what the printed lines show.
QString caseName(AutosaveError error);
// A sentence for people.
QString description(AutosaveError error);

}
