#include "tab_manager_fixture.h"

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
    Tab tab(const QUuid& id) const { return m_manager->tabs().at(*m_manager->indexOfTab(id)); }
};

TEST_F(AutosaveTest, WritesTheEditedFileAfterTheDelay)
{
    const QUuid id = openAndEdit(QStringLiteral("a.txt"), "old", QStringLiteral("new"));
    const QString file = path(QStringLiteral("a.txt"));

    ASSERT_TRUE(waitFor([&] { return readFile(file) == "new"; }));
    EXPECT_FALSE(tab(id).isEdited);
    EXPECT_EQ(tab(id).fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave()); // a session save follows
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(AutosaveTest, EveryEditRestartsTheDelay)
{
    // A longer delay than the fixture's, so a busy machine cannot make the
    // pauses between edits look like the whole delay.
    TabManager::Options slower = options();
    slower.autosaveDelay = std::chrono::milliseconds(400);
    TabManager manager(m_settings.store(), m_panels, slower);
    const QString file = writeFile(QStringLiteral("b.txt"), "old");
    manager.openFile(file);
    for (const char* text : {"n", "ne", "new", "newe", "newer"}) {
        manager.updateCurrentTabContent(QString::fromLatin1(text));
        QTest::qWait(100);
        EXPECT_EQ(readFile(file), "old");
    }
    ASSERT_TRUE(waitFor([&] { return readFile(file) == "newer"; }));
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
    const auto dateAfterSave = FileInfo::modificationTime(path(QStringLiteral("saved.txt")));

    openAndEdit(QStringLiteral("closed.txt"), "old", QStringLiteral("typed"));
    m_manager->discardChangesAndCloseTab(m_manager->selectedTabIndex());

    letDelaysPass();
    EXPECT_EQ(FileInfo::modificationTime(path(QStringLiteral("saved.txt"))).toOptional(), dateAfterSave.toOptional());
    EXPECT_EQ(readFile(path(QStringLiteral("closed.txt"))), "old");
}

TEST_F(AutosaveTest, AFileChangedOutsideIsNotOverwritten)
{
    const QUuid id = openAndEdit(QStringLiteral("c.txt"), "old", QStringLiteral("mine"));
    const QString file = path(QStringLiteral("c.txt"));
    touchLater(file);

    letDelaysPass();
    EXPECT_EQ(readFile(file), "old");
    EXPECT_TRUE(tab(id).isEdited);
    EXPECT_EQ(takePrinted(), QStringList({"Error autosaving file: fileChangedOutsideApp"}));

    // Every later autosave is refused the same way, until a manual Save.
    m_manager->updateCurrentTabContent(QStringLiteral("mine 2"));
    letDelaysPass();
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(takePrinted(), QStringList({"Error autosaving file: fileChangedOutsideApp"}));

    EXPECT_TRUE(m_manager->saveTab(m_manager->selectedTabIndex()));
    EXPECT_EQ(readFile(file), "mine 2");
    m_manager->updateCurrentTabContent(QStringLiteral("mine 3"));
    ASSERT_TRUE(waitFor([&] { return readFile(file) == "mine 3"; }));
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(AutosaveTest, FailuresPrintAndKeepTheTabEdited)
{
    // The file went away.
    const QUuid removed = openAndEdit(QStringLiteral("gone.txt"), "old", QStringLiteral("text"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("gone.txt"))));
    letDelaysPass();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.txt"))));
    EXPECT_TRUE(tab(removed).isEdited);
    QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error autosaving file: No such file")))
        << printed.first().toStdString();

    // The encoding cannot hold the new text.
    const QUuid latin = openAndEdit(QStringLiteral("latin.txt"), "caf\xE9", QStringLiteral("\u20AC"));
    letDelaysPass();
    EXPECT_EQ(readFile(path(QStringLiteral("latin.txt"))), "caf\xE9");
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
    m_manager->selectTab(0);
    m_manager->updateCurrentTabContent(QStringLiteral("one more"));
    ASSERT_TRUE(waitFor([&] {
        return readFile(path(QStringLiteral("one.txt"))) == "one more"
            && readFile(path(QStringLiteral("two.txt"))) == "two";
    }));
}

}

}
