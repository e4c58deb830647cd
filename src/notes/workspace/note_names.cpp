/*
 * Builds and checks note file names as text alone, without asking whether a file exists. A typed
 * name becomes a path through renamedPath, and isCaseOnlyRename tells which renames differ in
 * nothing but letter case. hiddenRenameName writes the intermediate name that hiddenRenameTarget
 * reads back, so the two layouts must change together.
 */
#include "notes/workspace/note_names.h"

#include "notes/workspace/note_paths.h"

#include <QUuid>

namespace qm {

namespace NoteNames {

namespace {

// Characters that make a name read as another or break it across lines:
// control characters, line and paragraph separators, and the bidirectional
// embeddings, overrides and isolates.
bool hasMisleadingCharacter(const QString& name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // The bidirectional controls are format characters, which the category tests miss, so they
        // are matched by range.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069))
            return true;
    }
    return false;
}

}

QString untitled(int number)
{
    return number <= 1 ? QStringLiteral("Untitled.md") : QStringLiteral("Untitled %1.md").arg(number);
}

std::optional<QString> renamedPath(const QString& path, const QString& typedName)
{
    QString name = typedName.trimmed();
    // Checked before the extension goes: "a.md/" must not become "a.".
    if (name.contains(u'/') || hasMisleadingCharacter(name))
        return std::nullopt;
    const QString typedExtension = NotePaths::pathExtension(name);
    // Only a note extension is dropped. For a note "a.md", typing "b.txt" gives "b.md", while
    // "v1.2" keeps its dot and gives "v1.2.md".
    if (NotePaths::noteFileExtensions().contains(typedExtension.toLower()))
        name.chop(typedExtension.size() + 1);
    const QString ownExtension = NotePaths::pathExtension(path);
    const QString extension = ownExtension.isEmpty() ? QStringLiteral("md") : ownExtension;

    if (name.isEmpty() || name.startsWith(u'.'))
        return std::nullopt;
    const QString folder = NotePaths::parentPath(path);
    // The parent of "/a.md" is "/", which must not get a second separator.
    return (folder.endsWith(u'/') ? folder : folder + u'/') + name + u'.' + extension;
}

QString hiddenRenameName(const QUuid& id, const QString& targetFileName)
{
    return QStringLiteral(".rename-") + id.toString(QUuid::WithoutBraces).toUpper() + u'-' + targetFileName;
}

std::optional<QString> hiddenRenameTarget(const QString& fileName)
{
    static const QString prefix = QStringLiteral(".rename-");
    constexpr qsizetype idLength = 36;
    // The length is tested before the index is used, and at least one character must follow the
    // hyphen. The 36 characters are a UUID without braces: 32 digits and 4 hyphens.
    if (!fileName.startsWith(prefix) || fileName.size() <= prefix.size() + idLength + 1
        || fileName[prefix.size() + idLength] != u'-'
        || QUuid::fromString(QStringView(fileName).mid(prefix.size(), idLength)).isNull())
        return std::nullopt;
    const QString target = fileName.mid(prefix.size() + idLength + 1);
    // A name such as ".rename-", an id and "-x.png" is not taken for an interrupted rename, as its
    // target is no note file.
    if (target.startsWith(u'.') || target.contains(u'/') || !NotePaths::isNoteFile(target))
        return std::nullopt;
    return target;
}

// Folders must match exactly by key; only the last component is compared without case. Equal paths
// also give true.
bool isCaseOnlyRename(const QString& from, const QString& to)
{
    return NotePaths::key(NotePaths::parentPath(from)) == NotePaths::key(NotePaths::parentPath(to))
        && NotePaths::fileName(from).compare(NotePaths::fileName(to), Qt::CaseInsensitive) == 0;
}

}

}
