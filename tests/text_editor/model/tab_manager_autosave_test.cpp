/*
 * Edits files through a TabManager and checks what its autosave leaves on disk, in the tab's state
 * and in the printed lines. An edit to a tab with a file starts that tab's delay. The tests then
 * run the event loop until the file holds the expected text or, where no write may happen, until
 * the tab has no pending autosave. The refusal and failure cases must leave both the file and the
 * tab's edited mark as they were. Tabs are followed by id, because the calls that take an index
 * need it looked up afresh.
 */
#include "tab_manager_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace qm {

namespace {

class AutosaveTest : public TabManagerTest {
protected:
    // Opens a file and types into it.
    QUuid openAndEdit(const QString& name, const QByteArray& bytes, const QString& text)
    {
        const QString file = writeFile(name, bytes);
        m_manager->openFile(file);
        m_manager->updateCurrentTabContent(text);
        return m_manager->currentTab()->id;
    }
    // Returns a copy, so take a new one after the event loop has run. The id must belong to an
    // open tab, since the index is dereferenced unchecked.
    Tab tab(const QUuid& id) const { return m_manager->tabs().at(*m_manager->indexOfTab(id)); }
};

TEST_F(AutosaveTest, WritesTheEditedFileAfterTheDelay)
{
    const QUuid id = openAndEdit(QStringLiteral("a.txt"), "old", QStringLiteral("new"));
    const QString file = path(QStringLiteral("a.txt"));

    ASSERT_TRUE(waitFor([&] { return TestFiles::read(file) == "new"; }));
    EXPECT_FALSE(tab(id).isEdited);
    EXPECT_EQ(tab(id).fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave()); // a session save follows
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(AutosaveTest, EveryEditRestartsTheDelay)
{
    // The write comes a whole delay after the last edit, however long the
    // edits took: a slow machine only makes it later.
    TabManager::Options slower = options();
    // The five edits are about 50 ms apart, well inside the 400 ms delay, so normally none of the
    // shorter texts is written on the way.
    slower.autosaveDelay = std::chrono::milliseconds(400);
    TabManager manager(m_settings.store(), m_panels, m_alerts, slower);
    const QString file = writeFile(QStringLiteral("b.txt"), "old");
    manager.openFile(file);
    QElapsedTimer sinceLastEdit;
    for (const char* text : {"n", "ne", "new", "newe", "newer"}) {
        manager.updateCurrentTabContent(QString::fromLatin1(text));
        sinceLastEdit.start();
        QTest::qWait(50);
    }
    ASSERT_TRUE(waitFor([&] { return TestFiles::read(file) == "newer"; }));
    // Coarse timers may fire up to 5% early.
    EXPECT_GE(sinceLastEdit.elapsed(), 380);
}

TEST_F(AutosaveTest, UntitledTabsAreNeverAutosaved)
{
    m_manager->updateCurrentTabContent(QStringLiteral("draft"));
    EXPECT_FALSE(m_manager->hasPendingAutosave(m_manager->currentTab()->id));
}

TEST_F(AutosaveTest, SaveOrCloseBeforeTheDelayWritesNothingMore)
{
    const QUuid saved = openAndEdit(QStringLiteral("saved.txt"), "old", QStringLiteral("saved"));
    EXPECT_TRUE(m_manager->saveTab(*m_manager->indexOfTab(saved)));
    EXPECT_FALSE(m_manager->hasPendingAutosave(saved)) << "the save took the autosave's place";

    const QUuid closed = openAndEdit(QStringLiteral("closed.txt"), "old", QStringLiteral("typed"));
    ASSERT_TRUE(m_manager->hasPendingAutosave(closed));
    m_manager->discardChangesAndCloseTab(m_manager->selectedTabIndex());
    EXPECT_FALSE(m_manager->hasPendingAutosave(closed)) << "closing drops the autosave";
    // Reading at once is enough: with no autosave pending, nothing is left that could write
    // "typed" later.
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("closed.txt"))), "old");
}

// The printed line names the refusal in words.
const QString kRefusedAutosave = QStringLiteral(
    "Error autosaving file: The file changed outside the app; autosave was skipped to avoid overwriting it.");

TEST_F(AutosaveTest, AFileChangedOutsideIsNotOverwritten)
{
    const QUuid id = openAndEdit(QStringLiteral("c.txt"), "old", QStringLiteral("mine"));
    const QString file = path(QStringLiteral("c.txt"));
    // The event loop has not run since the edit, so the autosave cannot fire before the date
    // moves. The text still reads "old" afterwards: the modification time alone gives the change
    // away.
    TestFiles::touchLater(file);

    ASSERT_TRUE(waitForAutosave(id));
    EXPECT_EQ(TestFiles::read(file), "old");
    EXPECT_TRUE(tab(id).isEdited);
    EXPECT_EQ(takePrinted(), QStringList({kRefusedAutosave}));

    // Every later autosave is refused the same way, until a manual Save.
    m_manager->updateCurrentTabContent(QStringLiteral("mine 2"));
    ASSERT_TRUE(waitForAutosave(id));
    EXPECT_EQ(TestFiles::read(file), "old");
    EXPECT_EQ(takePrinted(), QStringList({kRefusedAutosave}));

    // The manual save asks first; after it, autosave works again.
    m_alerts.answers = {0};
    EXPECT_TRUE(m_manager->saveTab(m_manager->selectedTabIndex()));
    EXPECT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(TestFiles::read(file), "mine 2");
    m_manager->updateCurrentTabContent(QStringLiteral("mine 3"));
    ASSERT_TRUE(waitFor([&] { return TestFiles::read(file) == "mine 3"; }));
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(AutosaveTest, FailuresPrintAndKeepTheTabEdited)
{
    // The file went away.
    const QUuid removed = openAndEdit(QStringLiteral("gone.txt"), "old", QStringLiteral("text"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("gone.txt"))));
    ASSERT_TRUE(waitForAutosave(removed));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.txt"))));
    EXPECT_TRUE(tab(removed).isEdited);
    QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error autosaving file: No such file")))
        << printed.first().toStdString();

    // The encoding cannot hold the new text.
    const QUuid latin = openAndEdit(QStringLiteral("latin.txt"), "caf\xE9", QStringLiteral("\u20AC"));
    ASSERT_TRUE(waitForAutosave(latin));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("latin.txt"))), "caf\xE9");
    EXPECT_TRUE(tab(latin).isEdited);
    printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error autosaving file: "))) << printed.first().toStdString();
    EXPECT_TRUE(printed.first().contains(QStringLiteral("ISO Latin-1")));
}

TEST_F(AutosaveTest, TabsKeepSeparateTimers)
{
    openAndEdit(QStringLiteral("one.txt"), "1", QStringLiteral("one"));
    openAndEdit(QStringLiteral("two.txt"), "2", QStringLiteral("two"));
    // Index 0 is one.txt, because the first opened file takes the place of the untouched untitled
    // tab. Editing it again restarts its own delay and must not cancel the write still due for
    // two.txt.
    m_manager->selectTab(0);
    m_manager->updateCurrentTabContent(QStringLiteral("one more"));
    ASSERT_TRUE(waitFor([&] {
        return TestFiles::read(path(QStringLiteral("one.txt"))) == "one more"
            && TestFiles::read(path(QStringLiteral("two.txt"))) == "two";
    }));
}

}

}
