#include "notes/workspace/note_names.h"

#include "notes/workspace/note_paths.h"

namespace qm {

namespace NoteNames {

QString untitled(int number)
{
    return number <= 1 ? QStringLiteral("Untitled.md") : QStringLiteral("Untitled %1.md").arg(number);
}

std::optional<QString> renamedPath(const QString& path, const QString& typedName)
{
    QString name = typedName.trimmed();
    const QString typedExtension = NotePaths::pathExtension(name);
    if (NotePaths::noteFileExtensions().contains(typedExtension.toLower()))
        name.chop(typedExtension.size() + 1);
    const QString ownExtension = NotePaths::pathExtension(path);
    const QString extension = ownExtension.isEmpty() ? QStringLiteral("md") : ownExtension;

    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/'))
        return std::nullopt;
    const QString folder = NotePaths::parentPath(path);
    return (folder.endsWith(u'/') ? folder : folder + u'/') + name + u'.' + extension;
}

bool isCaseOnlyRename(const QString& from, const QString& to)
{
    return NotePaths::key(NotePaths::parentPath(from)) == NotePaths::key(NotePaths::parentPath(to))
        && NotePaths::fileName(from).compare(NotePaths::fileName(to), Qt::CaseInsensitive) == 0;
}

}

}
