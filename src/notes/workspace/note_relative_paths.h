#pragma once

#include "platform/result.h"

#include <QString>

#include <optional>

namespace qm {

// Note paths relative to the notes folder, as the organisation file keeps
// them; every failure is NotesOrganizationTransferError::invalidAssignmentPath.
namespace NoteRelativePaths {

// Not empty, not absolute, and without a ".." component.
bool isRelative(const QString& path);
// A relative path to a note file that stays inside the folder.
bool isValid(const QString& path);
// The folder's key with one trailing "/".
QString rootPrefix(const QString& root);
// The path of a note under `root` relative to it.
Result<QString> relative(const QString& root, const QString& absolutePath);
// A stored relative path as a note key under `root`.
Result<QString> resolve(const QString& root, const QString& relativePath);
// `root` and a relative path joined and standardized; none when the result
// does not lie under `root`. Only the names are looked at, never the disk.
std::optional<QString> join(const QString& root, const QString& relativePath);

}

}
