#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The names the workspace gives note files.
namespace NoteNames {

// "Untitled.md" for 1, then "Untitled 2.md", "Untitled 3.md", ...
QString untitled(int number);

// The path a note at `path` gets when the user types `typedName`: the name
// trimmed, a note extension typed with it dropped, the note's own extension
// (or "md") put back, in the same folder. None when the name is empty, "."
// or "..", begins with a dot, holds a "/" (also a trailing one), a control
// character, a line or paragraph separator or a bidirectional control.
std::optional<QString> renamedPath(const QString& path, const QString& typedName);

// A rename that changes only the letter case of the file name.
bool isCaseOnlyRename(const QString& from, const QString& to);

// The hidden name a note has between the two steps of a case-only rename:
// ".rename-", the step's id, "-" and the name it is going to, so that a
// rename cut short (a crash, a kill) can be finished later.
QString hiddenRenameName(const QUuid& id, const QString& targetFileName);
// The name a hidden rename name was going to; none for any other name.
std::optional<QString> hiddenRenameTarget(const QString& fileName);

}

}
