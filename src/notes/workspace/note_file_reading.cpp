/*
 * Reads a whole file into one byte array with POSIX calls, turning a failed call's errno into the
 * system's description.
 */
#include "notes/workspace/note_file_reading.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

NoteOutcome<QByteArray> readNoteFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NoteError::system(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    // Opening a folder read-only succeeds, so it is turned away here.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        return NoteError::system(QString::fromLocal8Bit(std::strerror(EISDIR)));
    }
    // Read straight into the array, sized from the file and grown if it grew.
    QByteArray bytes(std::max<qsizetype>(static_cast<qsizetype>(status.st_size), 0) + 1, Qt::Uninitialized);
    qsizetype length = 0;
    for (;;) {
        // A read into no space returns 0 and would pass for the end of the file. The spare byte
        // avoids needless growth: 10 bytes get an array of 11, leaving room for the read that
        // finds the end.
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + length, static_cast<size_t>(bytes.size() - length));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, since close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return NoteError::system(QString::fromLocal8Bit(std::strerror(error)));
        }
        if (count == 0)
            break;
        length += count;
    }
    ::close(fd);
    bytes.truncate(length);
    return bytes;
}

}
