/*
 * Drives a TabManager through opening, editing, saving, reopening and closing tabs, on real files
 * written for the test. Scripted panels and alerts stand in for the user: a test queues answers,
 * and a request that finds none counts as cancelled. Errors are read back with takePrinted(),
 * which also empties the list, so a later check sees just what came after it. Saves that run later
 * are checked through pending flags for the session and for a tab's autosave, and tests that need
 * a quiet start wait for the session flag to drop first. restart() puts a new manager behind
 * m_manager, and an earlier session comes back through restorePreviousSession().
 */
#include "tab_manager_fixture.h"

#include "text_editor/model/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <functional>

#include <sys/stat.h>

namespace qm {

namespace {

using E = TextFileEncoding;

// Gives one string per tab, so that order and contents can be compared in a single check. A tab
// with a file gives its file name, an untitled one its text, and an untitled empty one a dash.
QStringList tabNames(const TabManager& manager)
{
    QStringList names;
    for (const Tab& tab : manager.tabs())
        names.append(tab.hasFile() ? tab.fileName() : (tab.content.isEmpty() ? QStringLiteral("-") : tab.content.toString()));
    return names;
}

// A new manager already holds one tab, so the other tests can edit or open without calling
// newTab() first. Nothing counts as changed and no session save is waiting until something is done
// to it.
TEST_F(TabManagerTest, StartsWithOneEmptyTabAndNothingChanged)
{
    ASSERT_EQ(m_manager->tabs().size(), 1);
    const Tab& tab = m_manager->tabs().first();
    EXPECT_TRUE(tab.isPristine());
    EXPECT_EQ(tab.encoding, E::utf8);
    EXPECT_FALSE(tab.hasBOM);
    EXPECT_FALSE(tab.fileModificationDate);
    EXPECT_EQ(m_manager->selectedTabIndex(), 0);
    EXPECT_FALSE(m_manager->pendingCloseTabIndex());
    EXPECT_FALSE(m_manager->hasChangedThisLaunch());
    EXPECT_FALSE(m_manager->session().previousSession());
    EXPECT_FALSE(m_manager->session().hasPendingSessionSave());
    EXPECT_TRUE(takePrinted().isEmpty());
}

// newTab() touches the list, the selection and the changed flag, yet each of the three signals
// comes exactly once. The session save is scheduled as well.
TEST_F(TabManagerTest, NewTabAppendsSelectsAndPublishesOnceAtTheEnd)
{
    QSignalSpy tabs(m_manager.get(), &TabManager::tabsChanged);
    QSignalSpy selection(m_manager.get(), &TabManager::selectedTabIndexChanged);
    QSignalSpy changed(m_manager.get(), &TabManager::hasChangedThisLaunchChanged);
    // Observers see the finished operation: the new tab is already selected.
    int selectedSeen = -1;
    // The start value of -1 tells the failures apart: -1 means the signal did not come, 0 that it
    // came before the selection moved. The expected value is 1.
    QObject::connect(m_manager.get(), &TabManager::tabsChanged, m_manager.get(),
            [&] { selectedSeen = m_manager->selectedTabIndex(); });

    m_manager->newTab();

    EXPECT_EQ(m_manager->tabs().size(), 2);
    EXPECT_EQ(m_manager->selectedTabIndex(), 1);
    EXPECT_EQ(selectedSeen, 1);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(m_manager->hasChangedThisLaunch());
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
}

// Opening into the pristine first tab fills that tab rather than adding a second one.
TEST_F(TabManagerTest, OpenReadsTextEncodingMarkAndDate)
{
    // Three bytes of UTF-8 mark, then h, the two bytes C3 A9 for é, and a CRLF. The mark must end
    // up in hasBOM and not in the text, and the CRLF must stay two characters.
    const QString file = writeFile(QStringLiteral("notes.txt"), QByteArray("\xEF\xBB\xBFh\xC3\xA9llo\r\n"));
    m_manager->openFile(file);

    ASSERT_EQ(m_manager->tabs().size(), 1);
    const Tab tab = *m_manager->currentTab();
    EXPECT_EQ(tab.content, QStringLiteral("h\u00E9llo\r\n"));
    EXPECT_EQ(tab.filePath(), file);
    EXPECT_EQ(tab.encoding, E::utf8);
    EXPECT_TRUE(tab.hasBOM);
    EXPECT_FALSE(tab.isEdited);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_TRUE(tab.hasSecurityScopedAccess);
    EXPECT_TRUE(m_manager->hasChangedThisLaunch());
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
    EXPECT_TRUE(takePrinted().isEmpty());
}

// The order of preference is the selected tab if pristine, then another pristine tab, then a new
// tab at the end. The steps build on each other, so the order of the opens matters.
TEST_F(TabManagerTest, OpenChoosesItsTab)
{
    const QString a = writeFile(QStringLiteral("a.txt"), "a");
    const QString b = writeFile(QStringLiteral("b.txt"), "b");
    const QString c = writeFile(QStringLiteral("c.txt"), "c");

    // The selected tab is pristine: the file goes into it.
    m_manager->openFile(a);
    EXPECT_EQ(tabNames(*m_manager), QStringList({"a.txt"}));

    // Not pristine, no pristine tab anywhere: appended and selected.
    m_manager->openFile(b);
    EXPECT_EQ(tabNames(*m_manager), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(m_manager->selectedTabIndex(), 1);

    // The selected tab is not pristine but an earlier one is: that one is used.
    m_manager->newTab();  // index 2, pristine
    m_manager->selectTab(0);
    m_manager->openFile(c);
    EXPECT_EQ(tabNames(*m_manager), QStringList({"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(m_manager->selectedTabIndex(), 2);

    // An edited untitled tab, or one with text, is not pristine.
    m_manager->newTab();
    // Typing and then deleting leaves the text empty again, but the tab stays edited. Emptiness
    // alone therefore does not make a tab pristine, and a file opened next would not take its
    // place.
    m_manager->updateCurrentTabContent(QStringLiteral("draft"));
    m_manager->updateCurrentTabContent(QString());
    EXPECT_FALSE(m_manager->currentTab()->isPristine());
}

// Files are matched by what a path leads to, not by its spelling. Comparing strings would give a
// second tab on the same file, with two sets of edits competing to be saved.
TEST_F(TabManagerTest, OpeningAnOpenFileByAnyPathOnlySelectsItsTab)
{
    QDir(m_folder.path()).mkdir(QStringLiteral("sub"));
    const QString file = writeFile(QStringLiteral("sub/x.txt"), "x");
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.txt"))));
    m_manager->openFile(file);
    m_manager->newTab();
    m_manager->updateCurrentTabContent(QStringLiteral("other"));

    for (const QString& other : {path(QStringLiteral("link.txt")), m_folder.path() + QStringLiteral("/sub/../sub/./x.txt")}) {
        // Puts the selection back on the other tab, so that index 0 below can only come from the
        // open that follows.
        m_manager->selectTab(1);
        m_manager->openFile(QUrl::fromLocalFile(other));
        EXPECT_EQ(m_manager->tabs().size(), 2) << other.toStdString();
        EXPECT_EQ(m_manager->selectedTabIndex(), 0) << other.toStdString();
    }
}

// Each row is a different reason to fail: no file, bytes that do not decode, something that is not
// a regular file, and a folder. In each case one line is printed and the pristine tab stays as it
// was.
TEST_F(TabManagerTest, OpenFailuresPrintAndChangeNothing)
{
    const QString fifo = path(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until something opens it for writing. If the kind
    // of file were not checked before reading, this row would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(m_folder.path()).mkdir(QStringLiteral("folder"));
    // A mark decides the encoding, so these bytes are not tried as anything else.
    const QString oddUtf16 = writeFile(QStringLiteral("odd.txt"), QByteArray("\xFF\xFE\x41", 3));

    struct Row {
        QString path;
        QString errorPart;
    };
    const QList<Row> rows = {
        {path(QStringLiteral("missing.txt")), QStringLiteral("No such file")},
        {oddUtf16, QStringLiteral("UTF-16 LE")},
        {fifo, QStringLiteral("not a regular file")},
        {path(QStringLiteral("folder")), QStringLiteral("directory")},
    };
    for (const Row& row : rows) {
        m_manager->openFile(row.path);
        const QStringList printed = takePrinted();
        // Stops the test here if nothing was printed, because first() on an empty list is not
        // allowed.
        ASSERT_EQ(printed.size(), 1) << row.path.toStdString();
        EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error opening file: "))) << printed.first().toStdString();
        EXPECT_TRUE(printed.first().contains(row.errorPart, Qt::CaseInsensitive)) << printed.first().toStdString();
        EXPECT_EQ(m_manager->tabs().size(), 1);
        EXPECT_TRUE(m_manager->tabs().first().isPristine());
    }
    // Failed opens do not count as a change, so the flag is still false after the four rows.
    EXPECT_FALSE(m_manager->hasChangedThisLaunch());

    // A URL that is not a local file is turned down with its own message, and no session save is
    // scheduled for it.
    m_manager->openFile(QUrl(QStringLiteral("https://example.com/a.txt")));
    EXPECT_EQ(takePrinted(), QStringList({"Error opening dropped item: expected a file URL"}));
    EXPECT_FALSE(m_manager->session().hasPendingSessionSave());
}

TEST_F(TabManagerTest, OpenPanelAsksForOneFile)
{
    const QString file = writeFile(QStringLiteral("chosen.md"), "# hi");
    // One answer serves one panel. The first openFile() uses it up, so the second finds none and
    // behaves as if the user had cancelled.
    m_panels.answers = {file};
    m_manager->openFile();
    ASSERT_EQ(m_panels.openRequests.size(), 1);
    EXPECT_EQ(m_panels.openRequests.first().title, QStringLiteral("Open File"));
    EXPECT_EQ(m_manager->currentTab()->filePath(), file);

    m_manager->openFile(); // cancelled
    EXPECT_EQ(m_manager->tabs().size(), 1);
    EXPECT_TRUE(takePrinted().isEmpty());
}

// Closing a tab at or before the selected one lowers the selected index by one, but not below 0;
// closing a later tab leaves it alone. With 2 selected, closing 0 gives 1, which is still tab C.
// With 1 selected, closing 1 gives 0, so the selection goes to the left neighbour A.
TEST_F(TabManagerTest, ClosingKeepsTheExpectedSelection)
{
    struct Row {
        const char* name;
        int selected;
        int closed;
        QStringList remaining;
        int selectedAfter;
    };
    const QList<Row> rows = {
        {"selected last closed", 2, 2, {"A", "B"}, 1},
        {"first closed before selected", 2, 0, {"B", "C"}, 1},
        {"selected first closed", 0, 0, {"B", "C"}, 0},
        {"after selected closed", 0, 2, {"A", "B"}, 0},
        {"selected middle closed", 1, 1, {"A", "C"}, 0},
    };
    for (const Row& row : rows) {
        restart();
        for (const char* name : {"A", "B", "C"}) {
            // The manager starts with a pristine tab, which takes the text A. Calling newTab() for
            // that name too would leave an empty fourth tab in front and shift the indexes in the
            // rows.
            if (!m_manager->currentTab()->isPristine())
                m_manager->newTab();
            m_manager->updateCurrentTabContent(QString::fromLatin1(name));
        }
        m_manager->selectTab(row.selected);
        m_manager->discardChangesAndCloseTab(row.closed);
        EXPECT_EQ(tabNames(*m_manager), row.remaining) << row.name;
        EXPECT_EQ(m_manager->selectedTabIndex(), row.selectedAfter) << row.name;
    }
}

// The tab list is not left empty: closing the last tab puts a pristine one in its place. The
// discarded edit must not reach the file through an autosave that was already waiting.
TEST_F(TabManagerTest, ClosingTheOnlyTabLeavesAnEmptyOneAndCancelsItsAutosave)
{
    const QString file = writeFile(QStringLiteral("only.txt"), "old");
    m_manager->openFile(file);
    m_manager->updateCurrentTabContent(QStringLiteral("new"));
    // Kept before the close because autosaves are looked up by tab id, and the replacement tab has
    // a different one. Asking with the new id would say nothing about the old autosave.
    const QUuid id = m_manager->currentTab()->id;
    ASSERT_TRUE(m_manager->hasPendingAutosave(id));

    m_manager->discardChangesAndCloseTab(0);
    ASSERT_EQ(m_manager->tabs().size(), 1);
    EXPECT_TRUE(m_manager->tabs().first().isPristine());
    EXPECT_NE(m_manager->tabs().first().id, id);
    EXPECT_EQ(m_manager->selectedTabIndex(), 0);
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));
    EXPECT_EQ(TestFiles::read(file), "old");
}

// requestCloseTab() on an edited tab just records the index and leaves the tab open.
// discardChangesAndCloseTab() does the closing and clears the recorded index, which gives the
// second signal.
TEST_F(TabManagerTest, ClosingAnEditedTabWaitsForTheAnswer)
{
    m_manager->updateCurrentTabContent(QStringLiteral("unsaved"));
    m_manager->newTab();
    QSignalSpy pending(m_manager.get(), &TabManager::pendingCloseTabIndexChanged);

    m_manager->requestCloseTab(0);
    EXPECT_EQ(m_manager->pendingCloseTabIndex(), 0);
    EXPECT_EQ(m_manager->tabs().size(), 2);
    EXPECT_EQ(pending.count(), 1);

    m_manager->requestCloseTab(5); // invalid: nothing
    // A request for a tab that does not exist leaves the earlier question standing instead of
    // replacing or clearing it.
    EXPECT_EQ(m_manager->pendingCloseTabIndex(), 0);

    m_manager->discardChangesAndCloseTab(0);
    EXPECT_FALSE(m_manager->pendingCloseTabIndex());
    EXPECT_EQ(m_manager->tabs().size(), 1);
    EXPECT_EQ(pending.count(), 2);

    m_manager->updateCurrentTabContent(QStringLiteral("again"));
    m_manager->requestCloseTab(0);
    // Clearing the index is how the question is dropped without an answer. The tab and its unsaved
    // text must still be there afterwards.
    m_manager->setPendingCloseTabIndex(std::nullopt); // the alert went away
    EXPECT_FALSE(m_manager->pendingCloseTabIndex());
    EXPECT_EQ(m_manager->currentTab()->content, QStringLiteral("again"));
}

// A save writes the text, clears the edited mark, takes over the file's new date and drops the
// waiting autosave. A tab that has a file is saved without a panel.
TEST_F(TabManagerTest, SaveWritesTheTabAndRecordsTheNewDate)
{
    const QString file = writeFile(QStringLiteral("s.txt"), "old");
    // Gives the file a fixed old date before the tab records it. Two writes close together could
    // otherwise carry the same date, and the check that the save recorded a new one would prove
    // nothing.
    TestFiles::setModificationTime(file, {1000, 5});
    m_manager->openFile(file);
    m_manager->updateCurrentTabContent(QStringLiteral("new"));
    const QUuid id = m_manager->currentTab()->id;

    EXPECT_TRUE(m_manager->saveTab(0));
    EXPECT_EQ(TestFiles::read(file), "new");
    const Tab tab = *m_manager->currentTab();
    EXPECT_FALSE(tab.isEdited);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_NE(tab.fileModificationDate, (FileTimestamp{1000, 5}));
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));
    EXPECT_TRUE(m_panels.saveRequests.isEmpty());
    // There is no tab at index 3, so the call returns false.
    EXPECT_FALSE(m_manager->saveTab(3));
}

// A dotfile kept in a repository and linked from home: the edits reach the
// real file and the link stays.
TEST_F(TabManagerTest, SavingAFileOpenedThroughALinkWritesTheFileItPointsTo)
{
    const QString target = writeFile(QStringLiteral("real.txt"), "old");
    const QString link = path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    m_manager->openFile(link);
    m_manager->updateCurrentTabContent(QStringLiteral("new"));

    EXPECT_TRUE(m_manager->saveTab(0));
    // Writing a temporary file and renaming it onto the link's own path would replace the link
    // with an ordinary file and leave the target old. The save has to work on the path the link
    // resolves to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestFiles::read(target), "new");
    EXPECT_EQ(m_manager->currentTab()->fileModificationDate, FileInfo::modificationTime(target).toOptional());
}

TEST_F(TabManagerTest, FailedSaveKeepsTheTabEdited)
{
    // The file sits in a folder of its own, so that the folder can be removed after the open and
    // writing has nowhere to go.
    QDir(m_folder.path()).mkdir(QStringLiteral("gone"));
    const QString file = writeFile(QStringLiteral("gone/f.txt"), "old");
    m_manager->openFile(file);
    m_manager->updateCurrentTabContent(QStringLiteral("new"));
    // The folder disappears (permissions would not stop a root user).
    ASSERT_TRUE(QDir(path(QStringLiteral("gone"))).removeRecursively());

    EXPECT_FALSE(m_manager->saveTab(0));
    const QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error saving file: No such file"))) << printed.first().toStdString();
    EXPECT_TRUE(m_manager->currentTab()->isEdited);
    // The failed save must not bring back the folder or leave a file behind. The edited mark stays
    // set, so the text still counts as unsaved.
    EXPECT_FALSE(QFile::exists(file));
}

// Another program changed the file after the tab read it: an explicit save
// asks before the other program's changes are lost.
TEST_F(TabManagerTest, SavingOverChangesOfAnotherProgramAsksFirst)
{
    const QString file = writeFile(QStringLiteral("shared.txt"), "mine");
    m_manager->openFile(file);
    m_manager->updateCurrentTabContent(QStringLiteral("my edit"));
    // Comes after the open, so the file no longer matches what the tab recorded then. The next
    // save has to notice that.
    TestFiles::writeExternally(file, "theirs");

    EXPECT_FALSE(m_manager->saveTab(0)) << "Cancel";
    ASSERT_EQ(m_alerts.requests.size(), 1);
    // This refers to an element of the request list, which grows with later alerts. It is used
    // just for the checks below, before another save can add to the list.
    const AlertRequest& asked = m_alerts.requests.first();
    EXPECT_EQ(asked.title,
              QStringLiteral("“shared.txt” was changed by another program since it was opened. Save anyway?"));
    ASSERT_EQ(asked.buttons.size(), 2);
    EXPECT_EQ(asked.buttons[0].title, QStringLiteral("Save Anyway"));
    EXPECT_EQ(asked.buttons[1].title, QStringLiteral("Cancel"));
    // Cancel leaves both sides as they were: the other program's text in the file and the unsaved
    // edit in the tab.
    EXPECT_EQ(TestFiles::read(file), "theirs");
    EXPECT_TRUE(m_manager->currentTab()->isEdited);

    // Save As onto the same file is the same save.
    m_panels.answers = {file};
    EXPECT_FALSE(m_manager->saveTabAs(0));
    EXPECT_EQ(m_alerts.requests.size(), 2);
    EXPECT_EQ(TestFiles::read(file), "theirs");

    // An alert answer is the index of a button, so 0 is Save Anyway in the order checked above.
    m_alerts.answers = {0};
    EXPECT_TRUE(m_manager->saveTab(0)) << "Save Anyway";
    EXPECT_EQ(TestFiles::read(file), "my edit");

    // The file is the tab's own again: no question.
    m_manager->updateCurrentTabContent(QStringLiteral("again"));
    EXPECT_TRUE(m_manager->saveTab(0));
    // Three requests in total: the cancelled save, the cancelled Save As and the confirmed save.
    // The last save adds none, because the confirmed one recorded the file's new state.
    EXPECT_EQ(m_alerts.requests.size(), 3);
    EXPECT_TRUE(takePrinted().isEmpty());
}

// Someone who starts the program from a menu never sees standard output: a
// failed open, save or reopen is also shown, once the operation is over.
TEST_F(TabManagerTest, FailuresOfWhatTheUserAskedForAreShownAsWellAsPrinted)
{
    // Runs an action and returns the title of the alert it leads to. The count must be unchanged
    // right after the action and rise while waiting, which shows that the alert comes later and
    // not from inside the operation. If none comes, the returned text matches none of the expected
    // messages.
    const auto shown = [&](const std::function<void()>& action) -> QString {
        const qsizetype before = m_alerts.requests.size();
        action();
        EXPECT_EQ(m_alerts.requests.size(), before) << "not inside the operation";
        if (!waitFor([&] { return m_alerts.requests.size() > before; }))
            return QStringLiteral("<nothing shown>");
        return m_alerts.requests.last().title;
    };

    const QString opened = shown([&] { m_manager->openFile(path(QStringLiteral("missing.txt"))); });
    // The alert shows the same text as the printed line. value(0) gives an empty string when
    // nothing was printed, so the check fails instead of reading past the list.
    EXPECT_EQ(opened, takePrinted().value(0));
    EXPECT_TRUE(opened.startsWith(QStringLiteral("Error opening file: ")));

    const QString file = writeFile(QStringLiteral("euro.txt"), "a");
    m_manager->openFile(file);
    // The euro sign has no place in ISO Latin-1, so the save in that encoding below must fail.
    m_manager->updateCurrentTabContent(QStringLiteral("€"));
    const QString saved = shown([&] { m_manager->saveCurrentTab(TextFileEncoding::isoLatin1); });
    EXPECT_EQ(saved, takePrinted().value(0));
    EXPECT_TRUE(saved.startsWith(QStringLiteral("Error saving file: ")));

    // C3 begins a two-byte UTF-8 sequence whose second byte is absent, so reading the file as
    // UTF-8 must fail.
    TestFiles::write(file, "\xC3");
    const QString reopened = shown([&] { m_manager->reopenTab(m_manager->currentTab()->id, TextFileEncoding::utf8); });
    EXPECT_EQ(reopened, takePrinted().value(0));
    EXPECT_TRUE(reopened.startsWith(QStringLiteral("Error reopening file with UTF-8: ")));
}

// The last extension decides. html, json and py are kept, in lower case; csv and log are replaced
// by txt; a name without an extension gets .txt added. For archive.tar.json that leaves the inner
// .tar untouched.
TEST_F(TabManagerTest, SaveAsSuggestsANameByExtension)
{
    struct Row {
        QString file;
        QString suggested;
    };
    const QList<Row> rows = {
        {QString(), QStringLiteral("Untitled.txt")},
        {QStringLiteral("page.HTML"), QStringLiteral("page.html")},
        {QStringLiteral("data.csv"), QStringLiteral("data.txt")},
        {QStringLiteral("notes.log"), QStringLiteral("notes.txt")},
        {QStringLiteral("archive.tar.json"), QStringLiteral("archive.tar.json")},
        {QStringLiteral("Makefile"), QStringLiteral("Makefile.txt")},
        {QStringLiteral("script.py"), QStringLiteral("script.py")},
    };
    for (const Row& row : rows) {
        restart();
        if (!row.file.isEmpty())
            m_manager->openFile(writeFile(row.file, "x"));
        // Drops the requests of earlier rows, so that last() below belongs to this one.
        m_panels.saveRequests.clear();
        // The result matters just for the untitled row, where saveTab() goes to the panel and
        // returns false when it is cancelled. Rows with a file are saved in place, and their
        // result is ignored here.
        EXPECT_FALSE(m_manager->saveTab(0) && row.file.isEmpty()); // untitled: Save As, cancelled
        EXPECT_FALSE(m_manager->saveTabAs(0));
        ASSERT_FALSE(m_panels.saveRequests.isEmpty());
        const FilePanelRequest request = m_panels.saveRequests.last();
        EXPECT_EQ(request.title, QStringLiteral("Save File"));
        EXPECT_EQ(request.nameFieldLabel, QStringLiteral("File name:"));
        EXPECT_EQ(request.suggestedName, row.suggested) << row.file.toStdString();
    }
}

TEST_F(TabManagerTest, SaveAsMovesTheTabToTheNewFileKeepingEncodingAndMark)
{
    // The bytes are FF FE 61 00. The literal is split because the letter a would otherwise be read
    // as part of the hex escape, and the length is given because the text contains a zero byte.
    const QString oldFile = writeFile(QStringLiteral("old.txt"), QByteArray("\xFF\xFE" "a\0", 4));
    const QString newFile = path(QStringLiteral("new.txt"));
    m_manager->openFile(oldFile);
    m_manager->updateCurrentTabContent(QStringLiteral("b"));
    const QUuid id = m_manager->currentTab()->id;
    m_panels.answers = {newFile};

    EXPECT_TRUE(m_manager->saveTabAs(0));
    EXPECT_EQ(TestFiles::read(newFile), QByteArray("\xFF\xFE" "b\0", 4));
    // The edit goes to the new file alone; the old one keeps the text it had when it was opened.
    EXPECT_EQ(TestFiles::read(oldFile), QByteArray("\xFF\xFE" "a\0", 4));
    const Tab tab = *m_manager->currentTab();
    EXPECT_EQ(tab.filePath(), newFile);
    EXPECT_EQ(tab.encoding, E::utf16LittleEndian);
    EXPECT_TRUE(tab.hasBOM);
    EXPECT_FALSE(tab.isEdited);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(newFile).toOptional());
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));
}

// A panel during which the user closes the tab it was asked for.
class ClosingPanels : public ScriptedFilePanels {
public:
    // Runs in the middle of the save panel, before the scripted answer is returned. It has to be
    // set before a save asks for a location, because calling an empty std::function throws.
    std::function<void()> whileOpen;
    std::optional<QString> chooseSaveLocation(const FilePanelRequest& request) override
    {
        whileOpen();
        return ScriptedFilePanels::chooseSaveLocation(request);
    }
};

// A tab index is valid only until tabs change, and they can change while the panel is up. Using
// the old index afterwards could save the wrong tab or reach past the end of the list.
TEST_F(TabManagerTest, SaveAsFindsItsTabAgainAfterThePanel)
{
    // Declared before the manager that uses it, so that it is destroyed after it.
    ClosingPanels panels;
    TabManager manager(m_settings.store(), panels, m_alerts, options());
    manager.updateCurrentTabContent(QStringLiteral("first"));
    manager.newTab();
    manager.updateCurrentTabContent(QStringLiteral("second"));
    const QString target = path(QStringLiteral("target.txt"));
    panels.answers = {target, target};

    // Closed meanwhile: nothing is written.
    panels.whileOpen = [&] { manager.discardChangesAndCloseTab(1); };
    // Tab 1 is closed while the panel is up. The panel still returns a path, but there is no tab
    // left to save, so the result is false and no file appears.
    EXPECT_FALSE(manager.saveTabAs(1));
    EXPECT_FALSE(QFile::exists(target));

    // Moved meanwhile: the same tab is saved at its new index.
    manager.newTab();
    manager.updateCurrentTabContent(QStringLiteral("third"));
    panels.whileOpen = [&] { manager.discardChangesAndCloseTab(0); };
    // The text "third" is at index 1 when the call starts and at index 0 once the panel has closed
    // the first tab. It is saved all the same, which shows that the tab is found by something
    // other than its index.
    EXPECT_TRUE(manager.saveTabAs(1));
    EXPECT_EQ(TestFiles::read(target), "third");
    EXPECT_EQ(manager.tabs().size(), 1);
    EXPECT_EQ(manager.tabs().first().filePath(), target);
}

TEST_F(TabManagerTest, SavingInAnotherEncodingHandlesTheMark)
{
    const QString file = writeFile(QStringLiteral("bom.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9");
    m_manager->openFile(file);

    // ISO Latin-1 has no byte order mark, so the tab loses its own. The é becomes the single byte
    // E9.
    EXPECT_TRUE(m_manager->saveCurrentTab(E::isoLatin1));
    EXPECT_EQ(TestFiles::read(file), "caf\xE9");
    EXPECT_FALSE(m_manager->currentTab()->hasBOM);
    EXPECT_FALSE(m_manager->currentTab()->isEdited);

    // A tab without a mark gets none by changing to a Unicode encoding...
    EXPECT_TRUE(m_manager->saveCurrentTab(E::utf16BigEndian));
    // Eight bytes for four characters: 00 63, 00 61, 00 66 and 00 E9. A mark would have added FE
    // FF in front.
    EXPECT_EQ(TestFiles::read(file), QByteArray("\0c\0a\0f\0\xE9", 8));

    // ...and one with a mark keeps it.
    const QString marked = writeFile(QStringLiteral("marked.txt"), "\xEF\xBB\xBFx");
    m_manager->openFile(marked);
    EXPECT_TRUE(m_manager->saveCurrentTab(E::utf16BigEndian));
    // FE FF is the big-endian mark and 00 78 the letter x. The x in the literal is that letter,
    // not part of an escape, and the length of 4 keeps the zero byte in the comparison.
    EXPECT_EQ(TestFiles::read(marked), QByteArray("\xFE\xFF\0x", 4));
    EXPECT_TRUE(m_manager->hasChangedThisLaunch());
}

// With no file to write to, the encoding is applied to the tab and the location is asked for as in
// Save As. One call must lead to one panel, and the chosen file is written in the new encoding.
TEST_F(TabManagerTest, SavingAnUntitledTabInAnotherEncodingGoesThroughSaveAs)
{
    m_manager->updateCurrentTabContent(QStringLiteral("caf\u00E9"));
    const QString target = path(QStringLiteral("chosen.txt"));
    m_panels.answers = {target};
    EXPECT_TRUE(m_manager->saveCurrentTab(E::windowsCP1252));
    ASSERT_EQ(m_panels.saveRequests.size(), 1);
    EXPECT_EQ(m_panels.saveRequests.first().suggestedName, QStringLiteral("Untitled.txt"));
    EXPECT_EQ(TestFiles::read(target), "caf\xE9");
    EXPECT_EQ(m_manager->currentTab()->encoding, E::windowsCP1252);
    EXPECT_EQ(m_manager->currentTab()->filePath(), target);
}

TEST_F(TabManagerTest, FailedSaveInAnotherEncodingKeepsTheNewEncodingAndEdits)
{
    const QString file = writeFile(QStringLiteral("euro.txt"), "\xE2\x82\xAC");
    m_manager->openFile(file);
    EXPECT_FALSE(m_manager->saveCurrentTab(E::isoLatin1));
    const Tab tab = *m_manager->currentTab();
    EXPECT_EQ(tab.encoding, E::isoLatin1);
    // No text was typed, yet the tab counts as edited: its encoding now differs from that of the
    // file, which still holds the three UTF-8 bytes of the euro sign.
    EXPECT_TRUE(tab.isEdited);
    EXPECT_EQ(TestFiles::read(file), "\xE2\x82\xAC");
    const QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error saving file: "))) << printed.first().toStdString();
}

TEST_F(TabManagerTest, ReopenReadsTheFileInTheChosenEncoding)
{
    // 8D is undefined in Windows-1252, so this is detected as ISO Latin-1.
    const QString file = writeFile(QStringLiteral("roman.txt"), "gar\x8Don");
    m_manager->openFile(file);
    ASSERT_EQ(m_manager->currentTab()->encoding, E::isoLatin1);
    m_manager->updateCurrentTabContent(QStringLiteral("edited"));
    // Reopening names its tab by id. The tab keeps that id through the first reopen, so the same
    // value serves again below.
    const QUuid id = m_manager->currentTab()->id;

    m_manager->reopenTab(id, E::macOSRoman);
    Tab tab = *m_manager->currentTab();
    // Byte 8D is ç in Mac OS Roman. The text comes from the file again, so the unsaved "edited" is
    // gone.
    EXPECT_EQ(tab.content, QStringLiteral("gar\u00E7on"));
    EXPECT_EQ(tab.encoding, E::macOSRoman);
    EXPECT_FALSE(tab.isEdited);
    EXPECT_FALSE(tab.hasBOM);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(file).toOptional());
    // The autosave belonged to the edit that was thrown away. Left waiting, it would still be
    // listed for a tab that has nothing to save.
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));

    // Bytes that are not valid in the encoding: the tab stays as it was.
    m_manager->updateCurrentTabContent(QStringLiteral("kept"));
    // The file still contains 8D, which Windows-1252 does not define. Decoding has to succeed
    // before the tab is changed, or the text "kept" would be lost to a failed attempt.
    m_manager->reopenTab(id, E::windowsCP1252);
    tab = *m_manager->currentTab();
    EXPECT_EQ(tab.content, QStringLiteral("kept"));
    EXPECT_EQ(tab.encoding, E::macOSRoman);
    EXPECT_TRUE(tab.isEdited);
    const QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error reopening file with Windows-1252: ")))
        << printed.first().toStdString();

    // Unknown ids and untitled tabs are ignored.
    m_manager->reopenTab(QUuid::createUuid(), E::utf8);
    m_manager->newTab();
    m_manager->reopenTab(m_manager->currentTab()->id, E::utf8);
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(TabManagerTest, SelectingAndEchoedTextScheduleNothing)
{
    m_manager->newTab();
    // newTab() scheduled a session save. It has to be over first, or the flag checked below would
    // be true because of it.
    ASSERT_TRUE(waitFor([&] { return !m_manager->session().hasPendingSessionSave(); }));
    QSignalSpy selection(m_manager.get(), &TabManager::selectedTabIndexChanged);

    // Three selections that change nothing: tab 1 is already selected, and 7 and -1 do not exist.
    // The empty text that follows equals what the tab holds, as when a text view reports back what
    // it was given.
    m_manager->selectTab(1);
    m_manager->selectTab(7);
    m_manager->selectTab(-1);
    m_manager->updateCurrentTabContent(QString());
    EXPECT_FALSE(m_manager->session().hasPendingSessionSave());
    EXPECT_EQ(selection.count(), 0);
    EXPECT_FALSE(m_manager->currentTab()->isEdited);

    // A real change of selection does schedule a session save, so the checks above did not pass
    // merely because selecting is ignored.
    m_manager->selectTab(0);
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
    EXPECT_EQ(selection.count(), 1);
}

TEST_F(TabManagerTest, EditMarksTheTabAndSchedulesBothSaves)
{
    const QString file = writeFile(QStringLiteral("e.txt"), "x");
    m_manager->openFile(file);
    // Created after the open, so that its count covers the edit alone.
    QSignalSpy tabs(m_manager.get(), &TabManager::tabsChanged);
    m_manager->updateCurrentTabContent(QStringLiteral("xy"));
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_TRUE(m_manager->currentTab()->isEdited);
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
    EXPECT_TRUE(m_manager->hasPendingAutosave(m_manager->currentTab()->id));
}

// A file opened and saved unchanged keeps every byte, whatever its line
// endings, mark and encoding.
TEST_F(TabManagerTest, OpenAndSaveIsByteIdentical)
{
    // The mixed row has LF followed by CR and a U+2028, which must not be merged, reordered or
    // turned into another line ending on the way through the tab.
    const QList<std::pair<const char*, QString>> endings = {
        {"LF", QStringLiteral("one\ntwo\n\nthree\n")},
        {"CRLF", QStringLiteral("one\r\ntwo\r\n\r\nthree")},
        {"CR", QStringLiteral("one\rtwo\r\rthree\r")},
        {"mixed", QStringLiteral("one\r\ntwo\nthree\rfour\n\r\u2028five")},
    };
    const QList<E> encodings = {E::utf8, E::utf16LittleEndian, E::utf16BigEndian, E::isoLatin1, E::windowsCP1252,
                                E::macOSRoman};
    int n = 0;
    for (const E encoding : encodings) {
        for (const auto& [name, text] : endings) {
            for (const bool withMark : {false, true}) {
                // An encoding without a mark would write the same bytes twice. So it gives four
                // files, one per ending, while an encoding with a mark gives eight.
                if (withMark && byteOrderMark(encoding).isEmpty())
                    continue;
                // The single-byte encodings cannot hold U+2028.
                QString content = text;
                // An empty mark serves here as the sign of a single-byte encoding. The replacement
                // é exists in ISO Latin-1, Windows-1252 and Mac OS Roman, so encoding succeeds and
                // the result may be dereferenced below.
                if (byteOrderMark(encoding).isEmpty())
                    content.replace(QChar(0x2028), QChar(0xE9));
                const QByteArray bytes
                    = (withMark ? byteOrderMark(encoding) : QByteArray()) + *TextCodec::encode(content, encoding);
                const QString file = writeFile(QStringLiteral("f%1.txt").arg(n++), bytes);
                // Starts with one pristine tab, so that the file lands at index 0, where
                // saveTab(0) looks for it.
                restart();
                m_manager->openFile(file);
                const std::string label = rawValue(encoding).toStdString() + " " + name + (withMark ? " BOM" : "");
                // Detection never picks Mac OS Roman; the user reopens in it.
                m_manager->reopenTab(m_manager->currentTab()->id, encoding);
                EXPECT_EQ(m_manager->currentTab()->content, content) << label;
                EXPECT_TRUE(m_manager->saveTab(0)) << label;
                // Compared as spaced hex, so that a failure shows the line-ending and mark bytes,
                // which would be hard to see in plain text.
                EXPECT_EQ(TestFiles::read(file).toHex(' '), bytes.toHex(' ')) << label;
            }
        }
    }
    EXPECT_TRUE(takePrinted().isEmpty());
}

}

// The arguments are a position, the number of UTF-16 units to remove and the text to insert. An
// edit made this way must mark, publish and schedule as updateCurrentTabContent() does, and a
// replacement that leaves the text the same must do none of it.
TEST_F(TabManagerTest, ReplacingInTheCurrentTabEditsItsTextLikeAWholeUpdate)
{
    QSignalSpy tabs(m_manager.get(), &TabManager::tabsChanged);
    QSignalSpy changed(m_manager.get(), &TabManager::hasChangedThisLaunchChanged);

    // Nothing removed and nothing inserted: no edit.
    m_manager->replaceInCurrentTab(0, 0, u"");
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_FALSE(m_manager->hasChangedThisLaunch());
    EXPECT_FALSE(m_manager->session().hasPendingSessionSave());

    m_manager->replaceInCurrentTab(0, 0, u"hi");
    EXPECT_EQ(m_manager->currentTab()->content, QStringLiteral("hi"));
    EXPECT_TRUE(m_manager->currentTab()->isEdited);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());

    const QString file = writeFile(QStringLiteral("r.txt"), "ab\r\ncd");
    // Opens the file in a second tab, so that "hi" stays in tab 0 and can show later that edits
    // reach the selected tab alone.
    m_manager->newTab();
    m_manager->openFile(file);
    ASSERT_TRUE(waitFor([&] { return !m_manager->session().hasPendingSessionSave(); }));
    const QUuid id = m_manager->currentTab()->id;
    // Forgets the publishes of the new tab and the open, so that the counts below start at zero.
    tabs.clear();

    // The same text over the range: no edit, nothing scheduled.
    m_manager->replaceInCurrentTab(1, 4, u"b\r\nc");
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_FALSE(m_manager->currentTab()->isEdited);
    EXPECT_FALSE(m_manager->hasPendingAutosave(id));
    EXPECT_FALSE(m_manager->session().hasPendingSessionSave());

    // Removing two units at 2 takes out CR and LF and puts one LF there, giving "ab\ncd" with a
    // length of 5. The next call inserts at 5, the very end, which is a valid position.
    m_manager->replaceInCurrentTab(2, 2, u"\n");
    m_manager->replaceInCurrentTab(5, 0, u"!");
    EXPECT_EQ(m_manager->currentTab()->content, QStringLiteral("ab\ncd!"));
    EXPECT_TRUE(m_manager->currentTab()->isEdited);
    EXPECT_EQ(tabs.count(), 2) << "one publish per edit";
    EXPECT_TRUE(m_manager->hasPendingAutosave(id));
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
    EXPECT_EQ(m_manager->tabs().at(0).content, QStringLiteral("hi")) << "only the selected tab";

    // Writes the session at once instead of waiting for the scheduled save, so that the restarted
    // manager finds both tabs. This shows that text built up by replacements is saved whole.
    m_manager->session().saveSessionNow();
    TabManager& next = restart();
    next.restorePreviousSession();
    ASSERT_EQ(next.tabs().size(), 2);
    EXPECT_EQ(next.tabs().at(1).content, QStringLiteral("ab\ncd!"));
}

// Makes the same edits to a plain QString and to the tab and compares them after each step. The
// QString is the reference, so a wrong offset shows at the step that caused it.
TEST_F(TabManagerTest, ReplacingInTheCurrentTabMatchesAWholeTextReplacementAnywhere)
{
    QString expected;
    for (int i = 0; i < 200; ++i)
        expected += QStringLiteral("line %1\r\n").arg(i);
    m_manager->updateCurrentTabContent(expected);

    // The fixed seed gives the same sequence in each run, so a failing step number can be
    // reproduced.
    QRandomGenerator random(7);
    const QStringList pieces = {QString(), QStringLiteral("a"), QStringLiteral("\r\n"), QStringLiteral("\u2028xyz"),
                                QStringLiteral("longer piece of text")};
    for (int step = 0; step < 400; ++step) {
        // Taken before the edit, since the position depends on it. Steps 0, 3, 6 start within the
        // first 30 units, steps 1, 4, 7 within 30 of the end, and the rest anywhere. bounded()
        // excludes its limit, so the added 1 makes the end itself a possible position.
        const qsizetype size = expected.size();
        // Mostly near either end, where each side of an edit is the short one.
        const qsizetype position = step % 3 == 0 ? random.bounded(int(std::min<qsizetype>(size, 30)) + 1)
                                 : step % 3 == 1 ? size - random.bounded(int(std::min<qsizetype>(size, 30)) + 1)
                                                 : random.bounded(int(size) + 1);
        // Limits the removal to what is left after the position. With a size of 100 and a position
        // of 90, the smaller of 10 and 25 is 10, so 0 to 10 units are removed.
        const qsizetype removed = random.bounded(int(std::min<qsizetype>(size - position, 25)) + 1);
        // The empty piece gives plain removals and, when nothing is removed either, a step without
        // an edit. Positions may also fall between a CR and its LF, which count as separate units.
        const QString inserted = pieces[random.bounded(int(pieces.size()))];
        expected.replace(position, removed, inserted);
        m_manager->replaceInCurrentTab(position, removed, inserted);
        // Stops at the first difference, because the two texts would stay apart in the steps that
        // follow.
        ASSERT_EQ(m_manager->currentTab()->content, expected) << "step " << step;
    }

    // A piece of the text itself as what is inserted.
    const QString before = m_manager->currentTab()->content.toString();
    // Puts the six units from index 10 in place of the two at index 3. The inserted text must have
    // the value it had before the edit, even though units behind index 3 move by four.
    m_manager->replaceInCurrentTab(3, 2, m_manager->tabs().at(0).content.mid(10, 6));
    EXPECT_EQ(m_manager->currentTab()->content, QString(before).replace(3, 2, before.mid(10, 6)));
}

}
