/*
 * Converts file times between seconds with nanoseconds, floating-point seconds from a chosen epoch
 * and QDateTime, and asks the file system about paths. Conversions into a timestamp round the
 * seconds down and keep the nanoseconds from 0 to 999999999, also for negative times, so comparing
 * seconds first and nanoseconds second gives time order.
 */
#include "platform/file_timestamp.h"

#include <QFile>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace qm {

double FileTimestamp::toSecondsSince(std::int64_t epoch) const
{
    return static_cast<double>(seconds - epoch) + static_cast<double>(nanoseconds) / 1e9;
}

std::optional<FileTimestamp> FileTimestamp::fromSecondsSince(std::int64_t epoch, double value)
{
    // Far beyond any file system's dates, and within what the seconds hold
    // once the epoch is added.
    constexpr double kLimit = 0x1p62;
    if (!std::isfinite(value) || std::abs(value) >= kLimit || std::abs(double(epoch)) >= kLimit)
        return std::nullopt;
    // Floor, not truncation, keeps the fraction from being negative: -1.25 splits into -2 and
    // 750000000 ns.
    double whole = std::floor(value);
    auto nanos = static_cast<std::int64_t>(std::llround((value - whole) * 1e9));
    // Rounding can reach a full second: 0.9999999999 gives 1000000000 ns, carried over as 1 s and
    // 0 ns.
    if (nanos >= 1000000000) {
        whole += 1;
        nanos -= 1000000000;
    }
    return FileTimestamp{static_cast<std::int64_t>(whole) + epoch, static_cast<std::int32_t>(nanos)};
}

QDateTime FileTimestamp::toDateTime() const
{
    // Digits below a millisecond are cut off, so a round trip through QDateTime may not compare
    // equal.
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, QTimeZone::utc());
}

FileTimestamp FileTimestamp::fromDateTime(const QDateTime& dateTime)
{
    const qint64 ms = dateTime.toMSecsSinceEpoch();
    std::int64_t secs = ms / 1000;
    std::int64_t rest = ms % 1000;
    // Integer division rounds toward zero: -1 ms gives 0 s and -1 ms, turned here into -1 s and
    // 999 ms.
    if (rest < 0) {
        rest += 1000;
        secs -= 1;
    }
    return {secs, static_cast<std::int32_t>(rest * 1000000)};
}

namespace FileInfo {

Result<FileTimestamp> modificationTime(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Error::fromErrno(errno);
    return FileTimestamp{status.st_mtim.tv_sec, static_cast<std::int32_t>(status.st_mtim.tv_nsec)};
}

Kind kind(const QString& path)
{
    struct stat status {};
    // A link to nothing fails here and counts as missing, though entryExists reports it.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Kind::missing;
    if (S_ISREG(status.st_mode))
        return Kind::regularFile;
    if (S_ISDIR(status.st_mode))
        return Kind::folder;
    return Kind::other;
}

bool entryExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isSameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    if (::lstat(QFile::encodeName(a).constData(), &first) != 0
        || ::lstat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}

}
