#pragma once

#include <QSet>
#include <QString>

namespace qm {

// How the workspace names notes: a note (or folder) is known by its
// standardized absolute path, and a note file is one whose extension, in
// lower case, is md, markdown or txt.
namespace NotePaths {

// The standardized form of an absolute path: "." and ".." components and
// repeated separators removed. Two paths name the same note when their keys
// are equal.
QString key(const QString& path);

const QSet<QString>& noteFileExtensions();

// The part of the last component after its last dot; empty when there is
// none or the name starts with its only dot.
QString pathExtension(const QString& path);
// The last path component.
QString fileName(const QString& path);
// The last component without its extension and the dot before it.
QString baseName(const QString& path);
// The path without its last component.
QString parentPath(const QString& path);

bool isNoteFile(const QString& path);

}

}
