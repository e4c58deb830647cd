/*
 * Exercises WholeFile on real files in a temporary folder and on values built by hand. A read
 * yields the bytes with one date taken before and one after; the two together decide whether the
 * file changed meanwhile and whether there is a date to rely on.
 */
#include "platform/whole_file.h"

#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {

namespace {

class WholeFileTest : public testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        TestFiles::write(path(name), bytes);
        return path(name);
    }

    QTemporaryDir m_folder;
};

}

TEST_F(WholeFileTest, ReadsTheBytesWithTheSameDateBeforeAndAfter)
{
    // The length is given because the bytes hold a zero: a plain C string would end at "one".
    const QString file = write(QStringLiteral("a.txt"), QByteArray("one\0two", 7));
    const Result<WholeFile> read = WholeFile::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, QByteArray("one\0two", 7));
    EXPECT_EQ(read->stableDate(), FileInfo::modificationTime(file).toOptional());
    EXPECT_FALSE(read->changedDuringRead());
    EXPECT_EQ(WholeFile::readBytes(write(QStringLiteral("empty.txt"), {})).toOptional(), QByteArray());
}

TEST_F(WholeFileTest, OnlyRegularFilesAreRead)
{
    const QString fifo = path(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks while it has no writer, so a read that skipped
    // the file type check could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row {
        QString path;
        QString error;
    } rows[] = {
        {fifo, QStringLiteral("The item is not a regular file.")},
        {QStringLiteral("/dev/zero"), QStringLiteral("The item is not a regular file.")},
        {m_folder.path(), QStringLiteral("Is a directory")},
        {path(QStringLiteral("missing")), QStringLiteral("No such file or directory")},
    };
    for (const Row& row : rows) {
        const Result<WholeFile> read = WholeFile::read(row.path);
        ASSERT_FALSE(read) << row.path.toStdString();
        EXPECT_EQ(read.error().description, row.error) << row.path.toStdString();
        EXPECT_EQ(read.error(), WholeFile::readBytes(row.path).error());
    }
}

TEST_F(WholeFileTest, DatesThatDifferOrFailGiveNoStableDate)
{
    WholeFile changed;
    changed.dateBefore = FileTimestamp{10, 0};
    // The first parts agree and the second differ by one, which must already count as a change.
    changed.dateAfter = FileTimestamp{10, 1};
    EXPECT_TRUE(changed.changedDuringRead());
    EXPECT_EQ(changed.stableDate(), std::nullopt);

    WholeFile unknown;
    // With one date missing no change can be shown, yet there is no pair to confirm a stable date.
    unknown.dateAfter = FileTimestamp{10, 0};
    EXPECT_FALSE(unknown.changedDuringRead());
    EXPECT_EQ(unknown.stableDate(), std::nullopt);
}

}
