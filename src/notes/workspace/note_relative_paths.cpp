#include "notes/workspace/note_relative_paths.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_organization_transfer_error.h"

#include <QStringList>

namespace qm {

namespace NoteRelativePaths {

namespace {

Error invalidPath() { return NotesOrganizationTransfer::error(NotesOrganizationTransferError::invalidAssignmentPath); }

}

bool isValid(const QString& path)
{
    // Only absolute paths are refused: on Linux a name beginning with "~" is
    // an ordinary file name.
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (components.contains(QStringLiteral("..")))
        return false;
    return NotePaths::isNoteFile(path);
}

QString rootPrefix(const QString& root)
{
    const QString key = NotePaths::key(root);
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

Result<QString> resolve(const QString& root, const QString& relativePath)
{
    if (!isValid(relativePath))
        return invalidPath();
    const QString resolved = NotePaths::key(NotePaths::key(root) + u'/' + relativePath);
    if (!resolved.startsWith(rootPrefix(root)))
        return invalidPath();
    return resolved;
}

}

}
