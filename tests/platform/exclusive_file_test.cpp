/*
 * Runs moves and creates on real files in temporary folders and checks both the error returned and
 * what is left on disk. One table sends the system's move and the linking fallback through the
 * same test body, so that both meet a free name, a file, a folder and a dangling link. Further
 * tests cover a missing source, names holding a NUL, creating over a taken name, a write that
 * fails and how two paths are told to be one file. Whole folder listings are compared, so a stray
 * leftover fails a test too.
 */
#include "platform/exclusive_file.h"
#include "platform/file_timestamp.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace qm {

namespace {

// Without QDir::System Qt leaves dangling links out of a listing, and without Hidden it leaves out
// dot files. The listing comes sorted by name, so two of them can be compared directly.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What already has the name the move or create aims at.
enum class Occupant { nothing, file, folder, danglingLink };

// A failed ASSERT here leaves only this helper, not the test that called it. The dangling link
// made for plan.md points at plan.md.gone, which nothing creates.
void occupy(const QString& path, Occupant occupant)
{
    switch (occupant) {
    case Occupant::nothing: break;
    case Occupant::file: TestFiles::write(path, "already here"); break;
    case Occupant::folder: ASSERT_TRUE(QDir().mkdir(path)); break;
    case Occupant::danglingLink: ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path)); break;
    }
}

using Move = Result<> (*)(const QString&, const QString&);

struct MoveCase {
    // Ends up in the test's name, so it may hold only letters, digits and underscores and must
    // differ from row to row.
    const char* name;
    Move move;
    Occupant occupant;
};

// googletest prints a parameter through this; without it a failure would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& out, const MoveCase& c) { return out << c.name; }

class ExclusiveMove : public testing::TestWithParam<MoveCase> { };

}

// Both ways of moving, the system's and the fallback, never replace a name.
TEST_P(ExclusiveMove, MovesToAFreeNameAndRefusesATakenOne)
{
    const MoveCase& c = GetParam();
    QTemporaryDir folder;
    const QString from = folder.filePath(QStringLiteral("idea.md"));
    const QString to = folder.filePath(QStringLiteral("plan.md"));
    TestFiles::write(from, "my words");
    occupy(to, c.occupant);
    // Taken after the name is occupied, so it holds both the source and the occupant, and a
    // refused move has to leave exactly this.
    const QStringList before = entriesOf(folder.path());

    const Result<> moved = c.move(from, to);
    if (c.occupant == Occupant::nothing) {
        // The message is evaluated only when the assertion fails, so error() is not asked of a
        // successful move.
        ASSERT_TRUE(moved) << qPrintable(moved.error().description);
        EXPECT_EQ(TestFiles::read(to), QByteArray("my words"));
        EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("plan.md")});
        return;
    }
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().isErrno(EEXIST)) << qPrintable(moved.error().description);
    EXPECT_EQ(moved.error().description, QStringLiteral("File exists"));
    EXPECT_EQ(TestFiles::read(from), QByteArray("my words"));
    EXPECT_EQ(entriesOf(folder.path()), before);
    // A folder or a dangling link has no contents to compare; for those the unchanged listing has
    // to do.
    if (c.occupant == Occupant::file) {
        EXPECT_EQ(TestFiles::read(to), QByteArray("already here"));
    }
}

// The last argument names each row, as in
// Table/ExclusiveMove.MovesToAFreeNameAndRefusesATakenOne/rename_onto_file.
INSTANTIATE_TEST_SUITE_P(Table, ExclusiveMove, testing::Values(
    MoveCase{"rename_to_free_name", &ExclusiveFile::move, Occupant::nothing},
    MoveCase{"rename_onto_file", &ExclusiveFile::move, Occupant::file},
    MoveCase{"rename_onto_folder", &ExclusiveFile::move, Occupant::folder},
    MoveCase{"rename_onto_dangling_link", &ExclusiveFile::move, Occupant::danglingLink},
    MoveCase{"link_to_free_name", &ExclusiveFile::moveByLinking, Occupant::nothing},
    MoveCase{"link_onto_file", &ExclusiveFile::moveByLinking, Occupant::file},
    MoveCase{"link_onto_folder", &ExclusiveFile::moveByLinking, Occupant::folder},
    MoveCase{"link_onto_dangling_link", &ExclusiveFile::moveByLinking, Occupant::danglingLink}
), [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(ExclusiveFile, AMissingSourceIsReportedAndANameWithANulIsRefused)
{
    QTemporaryDir folder;
    const Result<> missing = ExclusiveFile::move(folder.filePath(QStringLiteral("gone.md")), folder.filePath(QStringLiteral("x.md")));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isErrno(ENOENT));

    // Cut at the NUL the name would be "a", another file.
    const QString source = folder.filePath(QStringLiteral("a"));
    TestFiles::write(source, "a");
    // As a C string this path ends at b, so a call that let it through would leave a file named b,
    // which the listing below would show.
    const QString cut = folder.filePath(QStringLiteral("b")) + QChar(u'\0') + QStringLiteral(".md");
    EXPECT_TRUE(ExclusiveFile::move(source, cut).error().isErrno(EINVAL));
    EXPECT_TRUE(ExclusiveFile::create(cut, "x").error().isErrno(EINVAL));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("a")});
}

TEST(ExclusiveFile, CreatesANewFileAndNeverOverwritesOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Untitled.md"));
    ASSERT_TRUE(ExclusiveFile::create(path, "first"));
    EXPECT_EQ(TestFiles::read(path), QByteArray("first"));

    const Result<> again = ExclusiveFile::create(path, "second");
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().isErrno(EEXIST));
    EXPECT_EQ(TestFiles::read(path), QByteArray("first"));

    // A link to nothing is not followed to create the file it names.
    const QString link = folder.filePath(QStringLiteral("link.md"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("target.md")), link));
    EXPECT_TRUE(ExclusiveFile::create(link, "x").error().isErrno(EEXIST));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("target.md"))));
}

TEST(ExclusiveFile, AFailedWriteLeavesNoFileBehind)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.md"));
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    // Only the soft limit goes down. The hard one stays, so the process may raise the soft limit
    // back to its old value.
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Result<> created = ExclusiveFile::create(path, QByteArray(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Checked only after the old limit is back: a failed ASSERT returns at once and would leave
    // later writes in this process held to 16 bytes.
    ASSERT_FALSE(created);
    EXPECT_TRUE(created.error().isErrno(EFBIG));
    EXPECT_TRUE(entriesOf(folder.path()).isEmpty());
}

TEST(FileInfo, IsSameFileComparesFilesNotNames)
{
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("a.md"));
    const QString b = folder.filePath(QStringLiteral("b.md"));
    TestFiles::write(a, "a");
    TestFiles::write(b, "a");
    EXPECT_TRUE(FileInfo::isSameFile(a, folder.path() + QStringLiteral("/./a.md")));
    EXPECT_FALSE(FileInfo::isSameFile(a, b)) << "equal contents are still two files";
    const QString hard = folder.filePath(QStringLiteral("hard.md"));
    // The system call is used because QFile::link makes symbolic links on Unix, and this case
    // needs a second name for the same inode.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(hard).constData()), 0);
    EXPECT_TRUE(FileInfo::isSameFile(a, hard));
    const QString soft = folder.filePath(QStringLiteral("soft.md"));
    ASSERT_TRUE(QFile::link(a, soft));
    EXPECT_FALSE(FileInfo::isSameFile(a, soft)) << "a link is a file of its own";
    EXPECT_FALSE(FileInfo::isSameFile(a, folder.filePath(QStringLiteral("missing.md"))));
}

}
