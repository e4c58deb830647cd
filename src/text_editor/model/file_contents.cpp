/*
 * Reads a regular file whole and reports whether its modification date held still meanwhile.
 * read() takes the date, calls readBytes() and takes the date again; readBytes() opens without
 * blocking, checks the type on the open descriptor and then reads to the end. Failures return none
 * and put a text in `error`, which must not be null.
 */
#include "text_editor/model/file_contents.h"

#include "text_editor/model/tab_manager.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}

std::optional<QByteArray> FileContents::readBytes(const QString& path, QString* error)
{
    // Non-blocking, so opening a FIFO without a writer returns at once; the
    // type is then checked on what was actually opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errnoText(errno);
        return std::nullopt;
    }
    // Callers build the message before this runs, so close() cannot disturb the errno it was made
    // from.
    auto fail = [&](const QString& message) -> std::optional<QByteArray> {
        ::close(fd);
        *error = message;
        return std::nullopt;
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return fail(errnoText(errno));
    // Opening a directory for reading succeeds, so it has to be turned away here.
    if (S_ISDIR(status.st_mode))
        return fail(errnoText(EISDIR));
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("The item is not a regular file."));

    // Left uninitialized because read() fills it; the truncate at the end drops what was not
    // filled. If fstat said 100 bytes and the file shrank to 60, 60 are returned.
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    auto readInto = [&](char* buffer, qsizetype size) -> ssize_t {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
            // A read interrupted by a signal is tried again; other errors go back to the caller.
            if (got >= 0 || errno != EINTR)
                return got;
        }
    };
    while (filled < bytes.size()) {
        const ssize_t got = readInto(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return fail(errnoText(errno));
        if (got == 0)
            break;
        filled += got;
    }
    // The file may have grown since fstat: read on to the end.
    if (filled == bytes.size()) {
        // An unchanged file ends at the first read here. This loop also picks up pseudo files that
        // report size 0 but have content.
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t got = readInto(chunk, sizeof chunk);
            if (got < 0)
                return fail(errnoText(errno));
            if (got == 0)
                break;
            bytes.append(chunk, got);
            filled += got;
        }
    }
    ::close(fd);
    bytes.truncate(filled);
    return bytes;
}

std::optional<FileContents> FileContents::read(const QString& path, QString* error)
{
    const std::optional<FileTimestamp> before = TabManager::modificationDate(path);
    std::optional<QByteArray> bytes = readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    const std::optional<FileTimestamp> after = TabManager::modificationDate(path);
    // Only two known, different dates count as a change. If either is unknown, the bytes are still
    // returned, but without a stable date.
    if (before && after && *before != after) {
        *error = TabManager::caseName(TabManager::AutosaveError::fileChangedOutsideApp);
        return std::nullopt;
    }
    FileContents contents;
    contents.bytes = std::move(*bytes);
    if (before && after)
        contents.stableDate = before;
    return contents;
}

}
