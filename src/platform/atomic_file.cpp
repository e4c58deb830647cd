#include "platform/atomic_file.h"

#include "platform/posix_io.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Longer chains are loops in practice, as the kernel also decides.
constexpr int kMaxLinkHops = 40;
// Room for ".", ".qm-", a process id, a random part and ".tmp" within a name.
constexpr qsizetype kMaxNamePartOfTemporaryName = 200;

// Follows the symbolic links at the end of `path` to the name that is not a
// link; a link to nothing names the file to create. Returns 0 or an errno.
int resolveLinks(QByteArray& path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return errno;
        if (length >= target.size())
            return ENAMETOOLONG;
        target.truncate(length);
        // A relative target counts from the link's own folder.
        path = target.startsWith('/') ? target : path.left(path.lastIndexOf('/') + 1) + target;
    }
    return ELOOP;
}

// The start of every temporary file's name for the file `fileName`.
QByteArray temporaryPrefix(const QByteArray& fileName)
{
    return "." + fileName.left(kMaxNamePartOfTemporaryName) + ".qm-";
}

// A writer names its temporary file after its process and holds a lock on it
// until the file is renamed; a file whose process is gone and whose lock is
// free was left by a writer that was killed, so it is removed. A writer on
// another machine sharing the folder keeps its lock, so its file stays.
void removeStaleTemporaryFiles(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(".tmp"))
            continue;
        const qsizetype dash = name.indexOf('-', prefix.size());
        bool isNumber = false;
        const pid_t writer = pid_t(name.mid(prefix.size(), dash - prefix.size()).toLong(&isNumber));
        if (dash < 0 || !isNumber || writer <= 0 || writer == ::getpid())
            continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            fd = ::openat(dirFd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}

namespace AtomicFile {

Result<> write(const QString& path, const QByteArray& bytes, const Options& options)
{
    if (Result<FileTimestamp> written = writeDated(path, bytes, options); !written)
        return written.error();
    return {};
}

Result<FileTimestamp> writeDated(const QString& path, const QByteArray& bytes, const Options& options)
{
    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (const int error = resolveLinks(target))
        return Error::fromErrno(error);
    const QByteArray folder = PosixIo::folderOf(target);
    const QByteArray fileName = target.mid(target.lastIndexOf('/') + 1);

    mode_t mode = options.mode.value_or(options.newFileMode);
    bool setsModeExactly = options.mode.has_value();
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return Error::fromErrno(errno);
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return Error::fromErrno(EISDIR);
        // A FIFO, device or socket is not replaced by a regular file.
        if (!S_ISREG(existing.st_mode))
            return Error::system(QStringLiteral("The item is not a regular file."));
        // The rename needs only the folder's permission; the file's own decides.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return Error::fromErrno(errno);
        if (!setsModeExactly) {
            mode = existing.st_mode & 07777;
            setsModeExactly = true;
        }
    }

    const QByteArray prefix = temporaryPrefix(fileName);
    removeStaleTemporaryFiles(folder, prefix);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/" + prefix + QByteArray::number(::getpid()) + "-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
        if (fd < 0 && errno != EEXIST)
            return Error::fromErrno(errno);
    }
    if (fd < 0)
        return Error::fromErrno(EEXIST);
    // Marks the file as in use; a file system without locks still saves.
    ::flock(fd, LOCK_EX | LOCK_NB);

    auto fail = [&](int error) -> Result<FileTimestamp> {
        ::unlink(temporary.constData());
        ::close(fd);
        return Error::fromErrno(error);
    };

    // The replacement keeps the owner and group where the user may keep them.
    if (exists && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), existing.st_gid);
    // open() applied the umask; the mode is set exactly.
    if (setsModeExactly && ::fchmod(fd, mode) != 0 && errno != EPERM)
        return fail(errno);
    if (const int error = PosixIo::writeAll(fd, bytes.constData(), bytes.size()))
        return fail(error);
    if (::fsync(fd) != 0)
        return fail(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return fail(errno);
    // Renamed while still open and locked, so no one takes it for left over.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    ::close(fd);
    PosixIo::syncFolder(folder);
    return FileTimestamp{written.st_mtim.tv_sec, static_cast<std::int32_t>(written.st_mtim.tv_nsec)};
}

Result<> ensureFolder(const QString& path, mode_t mode)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status {};
    const QByteArray encoded = QFile::encodeName(absolute);
    if (::stat(encoded.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? Result<>() : Error::fromErrno(ENOTDIR);
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) {
        if (Result<> parentMade = ensureFolder(parent, 0777); !parentMade)
            return parentMade;
    }
    if (::mkdir(encoded.constData(), mode) != 0 && errno != EEXIST)
        return Error::fromErrno(errno);
    if (mode != 0777)
        ::chmod(encoded.constData(), mode);
    return {};
}

}

}
