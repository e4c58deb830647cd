#pragma once

#include "platform/file_timestamp.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// A whole file as read for a tab, with the modification date it had.
struct FileContents {
    QByteArray bytes;
    // The date before the read when the date after it was the same; none
    // when either could not be read.
    std::optional<FileTimestamp> stableDate;

    // Reads a regular file whole. Fails (with `error`) when the path is not a
    // regular file (a FIFO or device would block or never end), cannot be
    // read, or its date changed during the read.
    static std::optional<FileContents> read(const QString& path, QString* error);

    // Only the bytes of a regular file; none with `error` otherwise.
    static std::optional<QByteArray> readBytes(const QString& path, QString* error);
};

}
