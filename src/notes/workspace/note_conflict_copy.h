#pragma once

#include "platform/result.h"

#include <QString>

#include <optional>

namespace qm {

// Writes `text` as a new note beside `notePath`, named like it with
// " (conflict)" (then " (conflict 2)", ...) before the extension, so edits
// that cannot go into their own file are not lost. A name that would grow
// too long for the file system is cut short. The result is its path.
Result<QString> writeConflictCopy(const QString& notePath, const QString& text);

// The folder under the program's data folder that takes copies of edits
// that cannot be written beside their note.
QString recoveredNotesFolder();

struct KeptEditsCopy {
    QString path;
    // Why the copy is not beside the note; none when it is.
    std::optional<Error> besideError;
};

// Keeps edits their note cannot take: a conflict copy beside the note, or,
// when nothing can be written there (the folder is gone, read-only or full),
// one in the recovered notes folder.
Result<KeptEditsCopy> keepEditsCopy(const QString& notePath, const QString& text);

}
