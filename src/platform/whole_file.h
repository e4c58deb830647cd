#pragma once

#include "platform/file_timestamp.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// A regular file read whole, with its modification date read before and
// after the read, so callers can tell a file that changed while it was read.
struct WholeFile {
    QByteArray bytes;
    Result<FileTimestamp> dateBefore{Error{}};
    Result<FileTimestamp> dateAfter{Error{}};

    // The date before the read when the date after it is the same; none when
    // either could not be read or they differ.
    std::optional<FileTimestamp> stableDate() const;
    // Both dates were read and differ.
    bool changedDuringRead() const;

    // Fails when the path is not a regular file (a FIFO or device would block
    // or never end) or cannot be read; the dates' own failures are kept in
    // dateBefore and dateAfter.
    static Result<WholeFile> read(const QString& path);
    // Only the bytes of a regular file.
    static Result<QByteArray> readBytes(const QString& path);
};

}
