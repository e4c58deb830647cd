#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// Stands in for a sandbox bookmark: the bytes hold the absolute path of a
// user-chosen file or folder. Access needs no grant here, so starting it
// always succeeds and stopping it does nothing.
namespace Bookmark {

QByteArray create(const QString& absolutePath);

// The path the bookmark names; none when the data is not a bookmark, the path
// is not absolute, or nothing exists there.
std::optional<QString> resolve(const QByteArray& data);
// The path the bookmark names, whether or not anything is there now (a
// drive not mounted yet); none when the data is not a bookmark.
std::optional<QString> namedPath(const QByteArray& data);

bool startAccessing(const QString& path);
void stopAccessing(const QString& path);

}

}
