/*
 * Small helpers over POSIX descriptors and encoded paths; folderOf yields a path that syncFolder
 * can open.
 */
#include "platform/posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace PosixIo {

int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // After a short write of 4 bytes out of 10, the next round starts at offset 4 with 6 left.
        data += written;
        size -= written;
    }
    return 0;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // For "/a" the slash is at 0 and left(0) would be empty, so the root is named outright.
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

}

}
