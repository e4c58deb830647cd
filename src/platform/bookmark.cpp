#include "platform/bookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace qm {

namespace {
const QByteArray kPrefix = QByteArrayLiteral("quillmere-bookmark:");

QHash<QString, int>& accessCounts()
{
    static QHash<QString, int> counts;
    return counts;
}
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
    return QDir::cleanPath(path);
}

std::optional<QString> resolve(const QByteArray& data)
{
    std::optional<QString> path = namedPath(data);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    return path;
}

bool startAccessing(const QString& path)
{
    ++accessCounts()[path];
    return true;
}

void stopAccessing(const QString& path)
{
    auto it = accessCounts().find(path);
    if (it == accessCounts().end())
        return;
    if (--it.value() <= 0)
        accessCounts().erase(it);
}

int activeAccessCount(const QString& path) { return accessCounts().value(path, 0); }

}

}
