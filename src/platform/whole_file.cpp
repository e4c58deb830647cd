/*
 * Reads a regular file into memory through POSIX calls. read() takes the modification time, calls
 * readBytes(), then takes the time again, so a change in between can show as differing dates.
 * readBytes() checks the type on the open descriptor, fills a buffer of the size fstat gave, and
 * then reads on in chunks until read(2) returns 0.
 */
#include "platform/whole_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// read(2), retried when a signal interrupts it.
ssize_t readRetrying(int fd, char* buffer, qsizetype size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

}

std::optional<FileTimestamp> WholeFile::stableDate() const
{
    if (dateBefore && dateAfter && *dateBefore == *dateAfter)
        return *dateBefore;
    return std::nullopt;
}

bool WholeFile::changedDuringRead() const { return dateBefore && dateAfter && *dateBefore != *dateAfter; }

Result<QByteArray> WholeFile::readBytes(const QString& path)
{
    // Non-blocking, so opening a FIFO without a writer returns at once; the
    // type is then checked on what was actually opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno(errno);
    // Failures after the open go through here, so the descriptor is closed. The caller builds the
    // Error first, so close cannot change the errno it is made from.
    auto fail = [&](Error error) -> Result<QByteArray> {
        ::close(fd);
        return error;
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return fail(Error::fromErrno(errno));
    if (S_ISDIR(status.st_mode))
        return fail(Error::fromErrno(EISDIR));
    if (!S_ISREG(status.st_mode))
        return fail(Error::system(QStringLiteral("The item is not a regular file.")));

    // Left uninitialized, since the reads overwrite it; what they do not reach is cut off by the
    // truncate below.
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = readRetrying(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return fail(Error::fromErrno(errno));
        // The file is shorter than fstat said; `filled` stays below the size, so the chunk loop is
        // skipped.
        if (got == 0)
            break;
        filled += got;
    }
    // The file may have grown since fstat: read on to the end.
    if (filled == bytes.size()) {
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t got = readRetrying(fd, chunk, sizeof chunk);
            if (got < 0)
                return fail(Error::fromErrno(errno));
            if (got == 0)
                break;
            bytes.append(chunk, got);
            filled += got;
        }
    }
    ::close(fd);
    // With 100 bytes expected and 60 read this leaves 60; after growth `filled` already equals the
    // size.
    bytes.truncate(filled);
    return bytes;
}

Result<WholeFile> WholeFile::read(const QString& path)
{
    WholeFile file;
    file.dateBefore = FileInfo::modificationTime(path);
    Result<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return bytes.error();
    file.bytes = std::move(*bytes);
    file.dateAfter = FileInfo::modificationTime(path);
    return file;
}

}
