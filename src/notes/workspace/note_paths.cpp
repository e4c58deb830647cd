/*
 * Takes paths apart as text, without asking the disk, so symbolic links are not resolved and
 * letter case counts in keys.
 */
#include "notes/workspace/note_paths.h"

#include <QDir>

namespace qm {

namespace NotePaths {

QString key(const QString& path) { return QDir::cleanPath(path); }

const QSet<QString>& noteFileExtensions()
{
    static const QSet<QString> extensions = {QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("txt")};
    return extensions;
}

QString fileName(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString pathExtension(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers no dot (-1) and a leading one (0): ".md" has no extension, while "a.tar.md" has "md".
    if (dot <= 0)
        return QString();
    return name.mid(dot + 1);
}

QString baseName(const QString& path)
{
    const QString name = fileName(path);
    const QString extension = pathExtension(name);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

QString parentPath(const QString& path)
{
    // Unlike fileName, this does not skip a trailing separator: "/a/b/" gives "/a/b", not "/a".
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool isNoteFile(const QString& path) { return noteFileExtensions().contains(pathExtension(path).toLower()); }

}

}
