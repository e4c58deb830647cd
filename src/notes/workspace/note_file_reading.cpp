#include "notes/workspace/note_file_reading.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NoteOutcome<QByteArray> readNoteFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NoteError::system(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    QByteArray bytes;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        return NoteError::system(QString::fromLocal8Bit(std::strerror(EISDIR)));
    }
    if (status.st_size > 0)
        bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return NoteError::system(QString::fromLocal8Bit(std::strerror(error)));
        }
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    ::close(fd);
    return bytes;
}
