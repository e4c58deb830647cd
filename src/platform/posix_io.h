#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qm {

// The few POSIX steps that several file writers share.
namespace PosixIo {

// Writes the whole buffer, retrying short writes and interrupted calls.
// Returns 0 or an errno.
int writeAll(int fd, const char* data, qsizetype size);

// Flushes a folder's entries to disk, so a new or renamed name survives a
// crash; a folder that cannot be opened is left alone.
void syncFolder(const QByteArray& folder);

// The folder part of an encoded path ("/" for a name at the top).
QByteArray folderOf(const QByteArray& path);

}

}
