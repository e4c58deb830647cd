#pragma once

#include "platform/result.h"

#include <QString>

namespace qm {

// Note paths relative to the notes folder, as the organisation file keeps
// them; every failure is NotesOrganizationTransferError::invalidAssignmentPath.
namespace NoteRelativePaths {

// A relative path to a note file that stays inside the folder.
bool isValid(const QString& path);
// The folder's key with one trailing "/".
QString rootPrefix(const QString& root);
// The path of a note under `root` relative to it.
Result<QString> relative(const QString& root, const QString& absolutePath);
// A stored relative path as a note key under `root`.
Result<QString> resolve(const QString& root, const QString& relativePath);

}

}
