/*
 * Turns absolute note paths into ones relative to a root folder and back, as text alone, with
 * relative and resolve both refusing what isValid refuses.
 */
#include "notes/workspace/note_relative_paths.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_organization_transfer_error.h"

#include <QStringList>

namespace qm {

namespace NoteRelativePaths {

namespace {

Error invalidPath() { return NotesOrganizationTransfer::error(NotesOrganizationTransferError::invalidAssignmentPath); }

}

bool isRelative(const QString& path)
{
    // Only absolute paths are refused: on Linux a name beginning with "~" is
    // an ordinary file name.
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // Compares whole components, so "a..b.md" passes, while "a/../b.md" is refused although it
    // would stay inside.
    return !path.split(u'/', Qt::SkipEmptyParts).contains(QStringLiteral(".."));
}

bool isValid(const QString& path) { return isRelative(path) && NotePaths::isNoteFile(path); }

QString rootPrefix(const QString& root)
{
    const QString key = NotePaths::key(root);
    // The closing separator keeps "/notes" from matching "/notes2/a.md"; a root of "/" already
    // ends with one.
    return key.endsWith(u'/') ? key : key + u'/';
}

Result<QString> relative(const QString& root, const QString& absolutePath)
{
    const QString path = NotePaths::key(absolutePath);
    const QString prefix = rootPrefix(root);
    if (!path.startsWith(prefix))
        return invalidPath();
    const QString relativePath = path.mid(prefix.size());
    if (!isValid(relativePath))
        return invalidPath();
    return relativePath;
}

std::optional<QString> join(const QString& root, const QString& relativePath)
{
    const QString joined = NotePaths::key(NotePaths::key(root) + u'/' + relativePath);
    // isValid is not asked here, so ".." can occur. Under "/notes", "a/../b.md" becomes
    // "/notes/b.md" and passes, while "../b.md" becomes "/b.md" and gives none.
    if (!joined.startsWith(rootPrefix(root)))
        return std::nullopt;
    return joined;
}

Result<QString> resolve(const QString& root, const QString& relativePath)
{
    if (!isValid(relativePath))
        return invalidPath();
    const std::optional<QString> resolved = join(root, relativePath);
    if (!resolved)
        return invalidPath();
    return *resolved;
}

}

}
