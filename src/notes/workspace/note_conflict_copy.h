#pragma once

#include "platform/result.h"

#include <QString>

namespace qm {

// Writes `text` as a new note beside `notePath`, named like it with
// " (conflict)" (then " (conflict 2)", ...) before the extension, so edits
// that cannot go into their own file are not lost. The result is its path.
Result<QString> writeConflictCopy(const QString& notePath, const QString& text);

}
