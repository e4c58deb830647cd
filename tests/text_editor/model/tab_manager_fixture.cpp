#include "tab_manager_fixture.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {

void TabManagerTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_previousSink = PrintedLines::setSink([this](const QString& line) { m_printed.append(line); });
    restart();
}

void TabManagerTest::TearDown()
{
    m_manager.reset();
    PrintedLines::setSink(m_previousSink);
}

TabManager& TabManagerTest::restart()
{
    m_manager.reset();
    m_manager = std::make_unique<TabManager>(m_settings.store(), m_panels, options());
    return *m_manager;
}

TabManager::Options TabManagerTest::options() const
{
    TabManager::Options options;
    options.sessionFilePath = sessionPath();
    options.autosaveDelay = kAutosaveDelay;
    options.sessionSaveDelay = kSessionSaveDelay;
    options.savesSessionAtQuit = false;
    return options;
}

QString TabManagerTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString filePath = path(name);
    QFile file(filePath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return filePath;
}

QByteArray TabManagerTest::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TabManagerTest::setModificationTime(const QString& path, FileTimestamp time)
{
    const struct timespec times[2] = {{time.seconds, time.nanoseconds}, {time.seconds, time.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

void TabManagerTest::touchLater(const QString& path)
{
    const Result<FileTimestamp> now = FileInfo::modificationTime(path);
    ASSERT_TRUE(now);
    setModificationTime(path, {now->seconds + 1, now->nanoseconds});
}

bool TabManagerTest::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool TabManagerTest::waitForAutosave(const QUuid& id) const
{
    return waitFor([&] { return !m_manager->hasPendingAutosave(id); });
}

QStringList TabManagerTest::takePrinted() { return std::exchange(m_printed, {}); }

}
