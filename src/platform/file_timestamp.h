#pragma once

#include "platform/result.h"

#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace qm {

// A file modification time with the file system's full precision. Two reads of
// an unchanged file compare equal; any write in between makes them differ.
struct FileTimestamp {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;

    auto operator<=>(const FileTimestamp&) const = default;

    // Seconds since an epoch (given in seconds since 1970) as a double; the
    // nearer the epoch, the more of the nanoseconds survive.
    double toSecondsSince(std::int64_t epoch) const;
    // None for a value no file could have (beyond billions of years, or not
    // a number at all).
    static std::optional<FileTimestamp> fromSecondsSince(std::int64_t epoch, double value);
    double toSecondsSince1970() const { return toSecondsSince(0); }
    static std::optional<FileTimestamp> fromSecondsSince1970(double value) { return fromSecondsSince(0, value); }
    QDateTime toDateTime() const;
    static FileTimestamp fromDateTime(const QDateTime& dateTime);
};

namespace FileInfo {

// The modification time read fresh from the file system (following symlinks),
// or why the file cannot be examined.
Result<FileTimestamp> modificationTime(const QString& path);

enum class Kind { missing, regularFile, folder, other };
Kind kind(const QString& path);

// Anything at the path, a dangling symbolic link included.
bool entryExists(const QString& path);

// Both paths name one file (the same device and inode; a symbolic link is
// itself, not what it points to). False when either cannot be examined.
bool isSameFile(const QString& a, const QString& b);

}

}
