#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace qm {

// Creating and moving files without ever replacing what already has the
// name: the check and the change are one step of the file system, so a file
// that another program creates under the name at the same moment is never
// overwritten. Both fail with EEXIST (Error::isErrno) when the name is taken,
// by anything: a file, a folder, a link, even a link to nothing.
namespace ExclusiveFile {

// Creates `path` holding `bytes`, flushed to disk. A write that fails
// removes the new file again.
Result<> create(const QString& path, const QByteArray& bytes, mode_t mode = 0666);

// Moves `from` to `to` with renameat2(RENAME_NOREPLACE); where the file
// system lacks that, with moveByLinking.
Result<> move(const QString& from, const QString& to);

// A hard link under the new name, then the old name removed. Folders and
// file systems without hard links fail with the system's error.
Result<> moveByLinking(const QString& from, const QString& to);

}

}
