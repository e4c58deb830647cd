#include "platform/exclusive_file.h"

#include "platform/posix_io.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace ExclusiveFile {

namespace {

// A name with a NUL in it would be cut short there and name another file.
bool encode(const QString& path, QByteArray& encoded)
{
    if (path.contains(QChar(u'\0')))
        return false;
    encoded = QFile::encodeName(path);
    return true;
}

}

Result<> create(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QByteArray target;
    if (!encode(path, target))
        return Error::fromErrno(EINVAL);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return Error::fromErrno(errno);
    int error = PosixIo::writeAll(fd, bytes.constData(), bytes.size());
    if (!error && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error) {
        // The file is ours and incomplete.
        ::unlink(target.constData());
        return Error::fromErrno(error);
    }
    PosixIo::syncFolder(PosixIo::folderOf(target));
    return {};
}

Result<> move(const QString& from, const QString& to)
{
    QByteArray source;
    QByteArray target;
    if (!encode(from, source) || !encode(to, target))
        return Error::fromErrno(EINVAL);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        PosixIo::syncFolder(PosixIo::folderOf(target));
        return {};
    }
    // File systems without the flag say so with one of these.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Error::fromErrno(errno);
    return moveByLinking(from, to);
}

Result<> moveByLinking(const QString& from, const QString& to)
{
    QByteArray source;
    QByteArray target;
    if (!encode(from, source) || !encode(to, target))
        return Error::fromErrno(EINVAL);
    if (::link(source.constData(), target.constData()) != 0)
        return Error::fromErrno(errno);
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        // Both names hold the file; drop the new one so nothing changed.
        ::unlink(target.constData());
        return Error::fromErrno(error);
    }
    PosixIo::syncFolder(PosixIo::folderOf(target));
    return {};
}

}

}
