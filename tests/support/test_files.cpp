/*
 * Creates, reads and redates real files for the tests, reporting failures through GoogleTest. A
 * failed ASSERT leaves only the helper it stands in, so the caller carries on; writeIn, for one,
 * still returns its path.
 */
#include "support/test_files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

namespace TestFiles {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
}

QString writeIn(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    write(path, bytes);
    return path;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool exists(const QString& path) { return FileInfo::entryExists(path); }

void makeFolder(const QString& path) { ASSERT_TRUE(QDir().mkpath(path)) << qPrintable(path); }

void setModificationTime(const QString& path, FileTimestamp time)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const struct timespec times[2] = {{time.seconds, time.nanoseconds}, {time.seconds, time.nanoseconds}};
    // With no flags set, a symbolic link is followed and its target gets the date.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << qPrintable(path);
}

void touchLater(const QString& path)
{
    const Result<FileTimestamp> now = FileInfo::modificationTime(path);
    ASSERT_TRUE(now) << qPrintable(path);
    setModificationTime(path, {now->seconds + 1, now->nanoseconds});
}

void writeExternally(const QString& path, const QByteArray& bytes)
{
    // The old date must be read before the write, which changes it. The new date counts from the
    // old one and not from the clock: 100.5 s becomes 101.5 s. A file that did not exist has no
    // old date and keeps the one the write gave it.
    const Result<FileTimestamp> before = FileInfo::modificationTime(path);
    write(path, bytes);
    if (before)
        setModificationTime(path, {before->seconds + 1, before->nanoseconds});
}

}

}
