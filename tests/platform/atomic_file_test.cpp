#include "platform/atomic_file.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {

namespace {

// The error's text; empty on success.
QString failureText(const Result<>& result) { return result ? QString() : result.error().description; }

mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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
    TestFiles::write(path, "old text");

    EXPECT_EQ(failureText(AtomicFile::write(path, "new text")), QString());
    EXPECT_EQ(TestFiles::read(path), QByteArray("new text"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("note.md")});
}

// The date a save records is what the conflict check compares the file with
// later: it is the date of the bytes written, never of a later write by
// another program that the name may show by the time it is read.
TEST(AtomicFile, TheDateGivenIsTheWrittenFilesOwn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("note.md"));
    TestFiles::write(path, "old text");

    const Result<FileTimestamp> date = AtomicFile::writeDated(path, "new text");
    ASSERT_TRUE(date) << date.error().description.toStdString();
    EXPECT_EQ(*date, *FileInfo::modificationTime(path));

    // Another program replaces the note a moment later.
    TestFiles::write(path, "their text");
    const timespec later[2] = {{date->seconds + 2, 0}, {date->seconds + 2, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
    EXPECT_NE(*date, *FileInfo::modificationTime(path));
}

TEST(AtomicFile, CreatesANewFileWithTheRequestedModeAndKeepsAnExistingFilesMode)
{
    QTemporaryDir folder;
    const QString fresh = folder.filePath(QStringLiteral("session.json"));
    EXPECT_EQ(failureText(AtomicFile::write(fresh, "{}", {.newFileMode = 0600})), QString());
    EXPECT_EQ(modeOf(fresh) & 0777, 0600u);

    const QString existing = folder.filePath(QStringLiteral("script.sh"));
    TestFiles::write(existing, "echo");
    ::chmod(QFile::encodeName(existing).constData(), 0751);
    EXPECT_EQ(failureText(AtomicFile::write(existing, "echo hi")), QString());
    EXPECT_EQ(modeOf(existing) & 0777, 0751u);
}

// A linked dotfile or a note in a linked folder: the link stays, the file it
// points to gets the words.
TEST(AtomicFile, WritesTheFileALinkPointsToAndKeepsTheLink)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("real")));
    const QString target = folder.filePath(QStringLiteral("real/target.txt"));
    TestFiles::write(target, "target");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    // A chain of two links, the second one relative to its own folder.
    const QString inner = folder.filePath(QStringLiteral("real/inner.txt"));
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(inner).constData()), 0);
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(inner, link));

    EXPECT_EQ(failureText(AtomicFile::write(link, "replaced")), QString());
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_TRUE(S_ISLNK(modeOf(inner)));
    EXPECT_EQ(TestFiles::read(target), QByteArray("replaced"));
    EXPECT_EQ(modeOf(target) & 0777, 0640u);
    EXPECT_EQ(entriesOf(folder.filePath(QStringLiteral("real"))),
              (QStringList{QStringLiteral("inner.txt"), QStringLiteral("target.txt")}));

    // A link to nothing yet names the file to create.
    const QString dangling = folder.filePath(QStringLiteral("dangling.txt"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real/new.txt")), dangling));
    EXPECT_EQ(failureText(AtomicFile::write(dangling, "new")), QString());
    EXPECT_TRUE(S_ISLNK(modeOf(dangling)));
    EXPECT_EQ(TestFiles::read(folder.filePath(QStringLiteral("real/new.txt"))), QByteArray("new"));

    const QString loop = folder.filePath(QStringLiteral("loop.txt"));
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_FALSE(failureText(AtomicFile::write(loop, "x")).isEmpty());
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileIntactAndReportsTheError)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    TestFiles::write(path, "precious words");

    // A file size limit makes the write fail part way, as a full disk would.
    const int status = runWithoutPrivileges([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QString error = failureText(AtomicFile::write(path, QByteArray(1024 * 1024, 'x')));
        return error.isEmpty() ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the write must report the failure";
    EXPECT_EQ(TestFiles::read(path), QByteArray("precious words"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("big.txt")});
}

TEST(AtomicFile, AnUnwritableFolderLeavesTheOldFileIntactAndReportsTheError)
{
    QTemporaryDir parent;
    ::chmod(QFile::encodeName(parent.path()).constData(), 0755);
    const QString folder = parent.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/note.md");
    TestFiles::write(path, "keep me");
    ::chmod(QFile::encodeName(path).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0555);

    const int status = runWithoutPrivileges([&] {
        const QString error = failureText(AtomicFile::write(path, "lost?"));
        return error.isEmpty() ? 1 : 0;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(status, 0) << "the write must report the failure";
    EXPECT_EQ(TestFiles::read(path), QByteArray("keep me"));
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("note.md")});
}

// The rename needs only the folder's permission; a file the user may not
// write must stay as it is all the same.
TEST(AtomicFile, AReadOnlyFileInAWritableFolderIsRefused)
{
    QTemporaryDir parent;
    ::chmod(QFile::encodeName(parent.path()).constData(), 0777);
    const QString path = parent.filePath(QStringLiteral("locked.txt"));
    TestFiles::write(path, "keep me");
    ::chmod(QFile::encodeName(path).constData(), 0444);

    const int status = runWithoutPrivileges([&] {
        return failureText(AtomicFile::write(path, "lost?")) == QStringLiteral("Permission denied") ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the write must be refused with the file's own permission";
    EXPECT_EQ(TestFiles::read(path), QByteArray("keep me"));
    EXPECT_EQ(entriesOf(parent.path()), QStringList{QStringLiteral("locked.txt")});
}

// A restored session may name a path that is something else by now.
TEST(AtomicFile, OnlyARegularFileOrANewNameIsReplaced)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_EQ(failureText(AtomicFile::write(fifo, "x")), QStringLiteral("The item is not a regular file."));
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

    // A socket stands for devices too: never aim a save at a real device.
    const QString socketPath = folder.filePath(QStringLiteral("socket.txt"));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(socketFd);
    EXPECT_EQ(failureText(AtomicFile::write(socketPath, "x")), QStringLiteral("The item is not a regular file."));
    EXPECT_TRUE(S_ISSOCK(modeOf(socketPath)));

    EXPECT_EQ(failureText(AtomicFile::write(folder.path(), "x")), QStringLiteral("Is a directory"));
    const QString linkToFolder = folder.filePath(QStringLiteral("folder-link"));
    ASSERT_TRUE(QFile::link(folder.path(), linkToFolder));
    EXPECT_EQ(failureText(AtomicFile::write(linkToFolder, "x")), QStringLiteral("Is a directory"));
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("folder-link"), QStringLiteral("pipe.txt"), QStringLiteral("socket.txt")}));
}

// A save killed midway leaves its temporary file; the next save of the same
// file clears what writers that are gone left, and nothing else.
TEST(AtomicFile, ASaveRemovesTemporaryFilesLeftByKilledWriters)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    TestFiles::write(path, "old");
    const QString otherPath = folder.filePath(QStringLiteral("other.txt"));
    TestFiles::write(otherPath, "other");

    // A writer killed while its temporary file was open.
    const pid_t killed = ::fork();
    if (killed == 0) {
        ::signal(SIGKILL, SIG_DFL);
        const QByteArray big(8 * 1024 * 1024, 'x');
        for (;;)
            (void)AtomicFile::write(path, big);
    }
    const QString leftPrefix = QStringLiteral(".big.txt.qm-%1-").arg(killed);
    QStringList left;
    for (int attempt = 0; attempt < 2000 && left.isEmpty(); ++attempt) {
        left = entriesOf(folder.path()).filter(leftPrefix);
        if (left.isEmpty())
            ::usleep(1000);
    }
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ASSERT_FALSE(entriesOf(folder.path()).filter(leftPrefix).isEmpty()) << "the killed writer left its file";

    // A live writer's file and another file's leftovers are not this save's to remove.
    const QString live = folder.filePath(QStringLiteral(".big.txt.qm-%1-abc.tmp").arg(::getppid()));
    TestFiles::write(live, "someone is writing");
    const QString otherLeftover = folder.filePath(QStringLiteral(".other.txt.qm-%1-abc.tmp").arg(killed));
    TestFiles::write(otherLeftover, "other's");

    EXPECT_EQ(failureText(AtomicFile::write(path, "new")), QString());
    EXPECT_EQ(TestFiles::read(path), QByteArray("new"));
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QFileInfo(live).fileName(), QFileInfo(otherLeftover).fileName(),
                                                     QStringLiteral("big.txt"), QStringLiteral("other.txt")}));
}

TEST(AtomicFile, AFixedModeIsSetWhateverTheOldFileHad)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("session.json"));
    TestFiles::write(path, "{}");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(failureText(AtomicFile::write(path, "{\"tabs\":[]}", {.mode = 0600})), QString());
    EXPECT_EQ(modeOf(path) & 0777, 0600u);
}

TEST(AtomicFile, EnsureFolderCreatesMissingParentsWithTheFolderMode)
{
    QTemporaryDir root;
    const QString nested = root.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(failureText(AtomicFile::ensureFolder(nested, 0700)), QString());
    EXPECT_TRUE(S_ISDIR(modeOf(nested)));
    EXPECT_EQ(modeOf(nested) & 0777, 0700u);

    TestFiles::write(root.filePath(QStringLiteral("plain")), "x");
    EXPECT_FALSE(failureText(AtomicFile::ensureFolder(root.filePath(QStringLiteral("plain")))).isEmpty());
}

}
