#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes the whole buffer, retrying short writes and interrupted calls.
int writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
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

}

namespace AtomicFile {

QString write(const QString& path, const QByteArray& bytes, const Options& options)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    // Keep the mode of the file being replaced (not of a symlink's target: the
    // name itself is replaced).
    mode_t mode = options.newFileMode;
    bool keepsExistingMode = false;
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return errnoText(EISDIR);
        mode = existing.st_mode & 07777;
        keepsExistingMode = true;
    }

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/." + QFile::encodeName(info.fileName()) + ".qm-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return errnoText(errno);
    }
    if (fd < 0)
        return errnoText(EEXIST);

    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return errnoText(error);
    };

    // open() applied the umask; an existing file's mode is restored exactly.
    if (keepsExistingMode && ::fchmod(fd, mode) != 0 && errno != EPERM)
        return fail(errno);
    if (const int error = writeAll(fd, bytes.constData(), bytes.size()))
        return fail(error);
    if (::fsync(fd) != 0)
        return fail(errno);
    const int descriptor = fd;
    fd = -1;
    if (::close(descriptor) != 0)
        return fail(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    syncFolder(folder);
    return QString();
}

QString ensureFolder(const QString& path, mode_t mode)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status {};
    const QByteArray encoded = QFile::encodeName(absolute);
    if (::stat(encoded.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? QString() : errnoText(ENOTDIR);
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute) {
        const QString parentError = ensureFolder(parent, 0777);
        if (!parentError.isEmpty())
            return parentError;
    }
    if (::mkdir(encoded.constData(), mode) != 0 && errno != EEXIST)
        return errnoText(errno);
    if (mode != 0777)
        ::chmod(encoded.constData(), mode);
    return QString();
}

}

}
