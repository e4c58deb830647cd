#pragma once

#include <QString>

namespace qm {

// Why an autosave (or a read that needs a stable date) was refused.
enum class AutosaveError { fileChangedOutsideApp, modificationDateUnavailable };

// A sentence for people; what the printed autosave line shows.
QString description(AutosaveError error);

}
