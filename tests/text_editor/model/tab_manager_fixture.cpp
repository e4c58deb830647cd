/*
 * Builds a fresh TabManager for each test and swaps it for a new one when a test plays the next
 * run. Printed lines go to m_printed through a sink that captures the fixture.
 */
#include "tab_manager_fixture.h"

#include <QTest>

namespace qm {

void TabManagerTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_previousSink = PrintedLines::setSink([this](const QString& line) { m_printed.append(line); });
    restart();
}

void TabManagerTest::TearDown()
{
    // The manager goes first, so lines it prints on its way out still reach m_printed.
    m_manager.reset();
    PrintedLines::setSink(m_previousSink);
}

TabManager& TabManagerTest::restart()
{
    m_manager.reset();
    m_manager = std::make_unique<TabManager>(m_settings.store(), m_panels, m_alerts, options());
    return *m_manager;
}

TabManager::Options TabManagerTest::options() const
{
    TabManager::Options options;
    options.sessionFilePath = sessionPath();
    options.autosaveDelay = kAutosaveDelay;
    options.sessionSaveDelay = kSessionSaveDelay;
    // Otherwise a manager destroyed by restart() could overwrite the session file just prepared
    // for the next one.
    options.savesSessionAtQuit = false;
    return options;
}

QString TabManagerTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    return TestFiles::writeIn(m_folder.path(), name, bytes);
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
