/*
 * Turns an absolute path into tagged bytes and back; resolving reads the path the same way and
 * then also requires that something exists there now.
 */
#include "platform/bookmark.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {
const QByteArray kPrefix = QByteArrayLiteral("quillmere-bookmark:");
}

namespace Bookmark {

QByteArray create(const QString& absolutePath) { return kPrefix + absolutePath.toUtf8(); }

std::optional<QString> namedPath(const QByteArray& data)
{
    if (!data.startsWith(kPrefix))
        return std::nullopt;
    const QString path = QString::fromUtf8(data.mid(kPrefix.size()));
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    // Cleaning works on the text alone: "/a/../b" becomes "/b" even where /a is a symbolic link to
    // another place.
    return QDir::cleanPath(path);
}

std::optional<QString> resolve(const QByteArray& data)
{
    std::optional<QString> path = namedPath(data);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    return path;
}

bool startAccessing(const QString&) { return true; }

void stopAccessing(const QString&) { }

}

}
