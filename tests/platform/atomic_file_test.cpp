#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs `work` in a child process without root's power to ignore permissions,
// and returns its exit status.
int runWithoutPrivileges(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(99);
        }
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

}

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporaryFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("note.md"));
    writeRaw(path, "old text");

    EXPECT_EQ(AtomicFile::write(path, "new text"), QString());
    EXPECT_EQ(readAll(path), QByteArray("new text"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("note.md")});
}

TEST(AtomicFile, CreatesANewFileWithTheRequestedModeAndKeepsAnExistingFilesMode)
{
    QTemporaryDir folder;
    const QString fresh = folder.filePath(QStringLiteral("session.json"));
    EXPECT_EQ(AtomicFile::write(fresh, "{}", {.newFileMode = 0600}), QString());
    EXPECT_EQ(modeOf(fresh) & 0777, 0600u);

    const QString existing = folder.filePath(QStringLiteral("script.sh"));
    writeRaw(existing, "echo");
    ::chmod(QFile::encodeName(existing).constData(), 0751);
    EXPECT_EQ(AtomicFile::write(existing, "echo hi"), QString());
    EXPECT_EQ(modeOf(existing) & 0777, 0751u);
}

TEST(AtomicFile, ReplacesASymlinkItselfAndNotItsTarget)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target.txt"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    writeRaw(target, "target");
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(AtomicFile::write(link, "replaced"), QString());
    EXPECT_EQ(readAll(target), QByteArray("target"));
    EXPECT_TRUE(S_ISREG(modeOf(link)));
    EXPECT_EQ(readAll(link), QByteArray("replaced"));
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileIntactAndReportsTheError)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    writeRaw(path, "precious words");

    // A file size limit makes the write fail part way, as a full disk would.
    const int status = runWithoutPrivileges([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QString error = AtomicFile::write(path, QByteArray(1024 * 1024, 'x'));
        return error.isEmpty() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the write must report the failure";
    EXPECT_EQ(readAll(path), QByteArray("precious words"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("big.txt")});
}

TEST(AtomicFile, AnUnwritableFolderLeavesTheOldFileIntactAndReportsTheError)
{
    QTemporaryDir parent;
    ::chmod(QFile::encodeName(parent.path()).constData(), 0755);
    const QString folder = parent.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/note.md");
    writeRaw(path, "keep me");
    ::chmod(QFile::encodeName(path).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0555);

    const int status = runWithoutPrivileges([&] {
        const QString error = AtomicFile::write(path, "lost?");
        return error.isEmpty() ? 1 : 0;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(status, 0) << "the write must report the failure";
    EXPECT_EQ(readAll(path), QByteArray("keep me"));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("note.md")});
}

TEST(AtomicFile, WritingOverAFolderFails)
{
    QTemporaryDir folder;
    EXPECT_FALSE(AtomicFile::write(folder.path(), "x").isEmpty());
}

TEST(AtomicFile, EnsureFolderCreatesMissingParentsWithTheFolderMode)
{
    QTemporaryDir root;
    const QString nested = root.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(AtomicFile::ensureFolder(nested, 0700), QString());
    EXPECT_TRUE(S_ISDIR(modeOf(nested)));
    EXPECT_EQ(modeOf(nested) & 0777, 0700u);

    writeRaw(root.filePath(QStringLiteral("plain")), "x");
    EXPECT_FALSE(AtomicFile::ensureFolder(root.filePath(QStringLiteral("plain"))).isEmpty());
}

}
