#pragma once

#include "platform/file_timestamp.h"

#include <QByteArray>
#include <QString>

namespace qm {

// Files the tests make and look at, on real temporary folders.
namespace TestFiles {

// Creates or replaces the file; a failure fails the test.
void write(const QString& path, const QByteArray& bytes);
// The same for a file named `name` in `folder`; its path.
QString writeIn(const QString& folder, const QString& name, const QByteArray& bytes);
// The whole file, or "<unreadable>" when it cannot be read.
QByteArray read(const QString& path);
// Anything at the path, a dangling symbolic link included.
bool exists(const QString& path);
// Creates the folder and its missing parents; a failure fails the test.
void makeFolder(const QString& path);
void setModificationTime(const QString& path, FileTimestamp time);
// Moves the file's date one second on without changing its bytes.
void touchLater(const QString& path);
// Another program rewrites the file. Its date is moved on by a second so the
// change is seen even within the file system's timestamp granularity.
void writeExternally(const QString& path, const QByteArray& bytes);

}

}
