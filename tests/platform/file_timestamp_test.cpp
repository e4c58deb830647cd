/*
 * Checks that modification times read from disk keep their nanoseconds and compare by them, and
 * that a missing file gives an error with a description. A stamp is also taken through a double
 * and through a QDateTime, which both lose digits, and doubles out of range are refused. The last
 * test tells a regular file, a folder, a device and a missing path apart.
 */
#include "platform/file_timestamp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

TEST(FileTimestamp, KeepsNanosecondsSoCloseWritesDiffer)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Set two times that differ only below the millisecond.
    const QByteArray name = QFile::encodeName(path);
    // utimensat takes the access time first and the modification time second; both are set alike
    // here.
    timespec first[2] = {{1700000000, 100}, {1700000000, 100}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), first, 0), 0);
    const auto before = FileInfo::modificationTime(path);
    timespec second[2] = {{1700000000, 200}, {1700000000, 200}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), second, 0), 0);
    const auto after = FileInfo::modificationTime(path);

    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->nanoseconds, 100);
    EXPECT_NE(*before, *after);
    EXPECT_LT(*before, *after);
    EXPECT_EQ(*after, *FileInfo::modificationTime(path));
}

TEST(FileTimestamp, MissingFilesHaveNoTimeAndSayWhy)
{
    const auto missing = FileInfo::modificationTime(QStringLiteral("/nonexistent/quillmere"));
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().description.isEmpty());
}

TEST(FileTimestamp, ConvertsToAndFromSecondsAndDates)
{
    const FileTimestamp stamp{1700000000, 123456789};
    const std::optional<FileTimestamp> back = FileTimestamp::fromSecondsSince1970(stamp.toSecondsSince1970());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seconds, stamp.seconds);
    // Near 1.7e9 neighbouring doubles lie about 238 nanoseconds apart, so the nanoseconds cannot
    // come back exactly; 1000 leaves room for that.
    EXPECT_NEAR(back->nanoseconds, stamp.nanoseconds, 1000);
    // QDateTime counts milliseconds: 123456789 nanoseconds become 123 milliseconds, which come
    // back as 123000000.
    EXPECT_EQ(stamp.toDateTime().toMSecsSinceEpoch(), 1700000000123LL);
    EXPECT_EQ(FileTimestamp::fromDateTime(stamp.toDateTime()), (FileTimestamp{1700000000, 123000000}));

    // Numbers from a file that no date could be (found by fuzzing the session).
    for (const double impossible : {7.2e55, -1e300, 0x1p62, std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(FileTimestamp::fromSecondsSince1970(impossible)) << impossible;
    // Times before 1970 are accepted, here by some 32 million years, whereas 2^62 above is refused
    // although it would fit a signed 64-bit integer.
    EXPECT_TRUE(FileTimestamp::fromSecondsSince1970(-1e15));
}

TEST(FileInfoKind, TellsRegularFilesFromFoldersAndDevices)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileInfo::kind(path), FileInfo::Kind::regularFile);
    EXPECT_EQ(FileInfo::kind(folder.path()), FileInfo::Kind::folder);
    EXPECT_EQ(FileInfo::kind(QStringLiteral("/dev/null")), FileInfo::Kind::other);
    EXPECT_EQ(FileInfo::kind(folder.filePath(QStringLiteral("none"))), FileInfo::Kind::missing);
}

}
