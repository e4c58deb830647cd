/*
 * Plays successive runs of the program over one session file and checks what each run reads,
 * restores, writes and keeps aside. A test usually puts a snapshot on disk, restarts the manager
 * so that it loads it, then either restores it or makes a change, and saves. The first change
 * rules out a restore, and the first write of a run must first put aside a previous session that
 * would otherwise be lost. Saves come from a delay timer, a direct call, a background request or
 * the end of the program, and the tests pick one by setting the delays and options.
 */
#include "tab_manager_fixture.h"

#include "platform/bookmark.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

namespace qm {

namespace {

using E = TextFileEncoding;

// Helpers for building snapshots, starting a run on one and reading back the JSON that was
// written. The runs share the temporary folder and the settings, so what one leaves behind is what
// the next one finds.
class SessionTest : public TabManagerTest {
protected:
    // Puts a snapshot where the next run reads it, and starts that run.
    TabManager& startWith(const QByteArray& json)
    {
        TestFiles::makeFolder(QFileInfo(sessionPath()).absolutePath());
        // The old manager is still alive here, perhaps with a save pending. That does no harm: the
        // event loop does not run before restart() destroys it, and the fixture's options keep it
        // from saving as it goes.
        TestFiles::write(sessionPath(), json);
        return restart();
    }
    TabManager& startWith(const SessionSnapshot& snapshot) { return startWith(snapshot.toJson()); }

    // The bookmark and the date are taken from the file as it is now, so it must exist at this
    // call. Tests that need a stale date or a broken bookmark change or remove the file
    // afterwards.
    static SavedTab savedFileTab(const QString& file, const QString& content, bool edited)
    {
        SavedTab tab;
        tab.content = content;
        tab.fileURL = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        tab.fileBookmark = Bookmark::create(file);
        tab.fileModificationDate = FileInfo::modificationTime(file).toOptional();
        tab.isEdited = edited;
        tab.encoding = E::utf8;
        return tab;
    }

    // Leaves the encoding and all the file fields unset, as an untitled tab from a sparse snapshot
    // would have them.
    static SavedTab savedUntitledTab(const QString& content, bool edited)
    {
        SavedTab tab;
        tab.content = content;
        tab.isEdited = edited;
        return tab;
    }

    // Lets the delayed save run first, then saves directly. The second save has work to do only if
    // the first one failed and left the state marked as changed. A failed ASSERT here leaves this
    // helper but not the calling test.
    void saveNow()
    {
        ASSERT_TRUE(waitFor([&] { return !m_manager->session().hasPendingSessionSave(); }));
        m_manager->session().saveSessionNow();
    }

    // A manager whose delayed save never comes within a test.
    TabManager& startWithoutDelayedSave(bool savesSessionAtQuit)
    {
        TabManager::Options options = this->options();
        // An hour outlasts any test, so the writes seen are those the test asks for or those made
        // at the end of the manager's life.
        options.sessionSaveDelay = std::chrono::hours(1);
        options.savesSessionAtQuit = savesSessionAtQuit;
        m_manager.reset();
        m_manager = std::make_unique<TabManager>(m_settings.store(), m_panels, m_alerts, options);
        return *m_manager;
    }

    QString writtenContent() const
    {
        // The content of the first tab only. Qt's JSON accessors give defaults for what is
        // missing, so malformed JSON or an empty tab list reads as an empty string instead of
        // failing.
        return writtenSession().value("tabs").toArray().at(0).toObject().value("content").toString();
    }

    QJsonObject writtenSession() const { return QJsonDocument::fromJson(TestFiles::read(sessionPath())).object(); }
    QString unrestoredPath() const { return path(QStringLiteral("appdata/previous-session-unrestored.json")); }
    QString unreadablePath() const { return path(QStringLiteral("appdata/previous-session-unreadable.json")); }
};

TEST_F(SessionTest, ARunWithoutChangesWritesNothing)
{
    const QByteArray previous = SessionSnapshot{{savedUntitledTab(QStringLiteral("old"), true)}, 0}.toJson();
    startWith(previous);
    // Nothing has changed in this run, so even a direct save leaves the file alone, byte for byte,
    // and has no reason to put the previous session aside.
    m_manager->session().saveSessionNow(); // as at quit
    m_manager->selectTab(0);
    EXPECT_FALSE(m_manager->session().hasPendingSessionSave()) << "selecting the selected tab changes nothing";
    EXPECT_EQ(TestFiles::read(sessionPath()), previous);
    EXPECT_FALSE(QFile::exists(unrestoredPath()));
}

TEST_F(SessionTest, ABurstOfChangesIsWrittenOnceAfterTheLast)
{
    for (const char* text : {"a", "ab", "abc", "abcd", "abcde"}) {
        m_manager->updateCurrentTabContent(QString::fromLatin1(text));
        EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
    }
    // The event loop has not run since the first edit, so the delay cannot have ended: the five
    // changes are still waiting as one save.
    EXPECT_FALSE(QFile::exists(sessionPath()));
    ASSERT_TRUE(waitFor([&] { return !m_manager->session().hasPendingSessionSave(); }));
    EXPECT_EQ(writtenSession().value("tabs").toArray().at(0).toObject().value("content").toString(),
              QStringLiteral("abcde"));
    EXPECT_FALSE(m_manager->session().hasSessionStateChanged());
}

TEST_F(SessionTest, WrittenJsonHasTheStoredShape)
{
    // The bytes are FF FE 61 00: a UTF-16 little-endian mark and the letter a. The length is given
    // because the text ends in a zero byte, and the literal is split because a is a hex digit and
    // would be read as part of the escape \xFE.
    const QString file = writeFile(QStringLiteral("my notes.txt"), QByteArray("\xFF\xFE" "a\0", 4));
    // Stored dates count seconds from 978307200: this time, 1000 seconds and 250000000 ns past it,
    // is written as 1000.25.
    TestFiles::setModificationTime(file, {978307200 + 1000, 250000000});
    m_manager->openFile(file);
    m_manager->newTab();
    m_manager->updateCurrentTabContent(QStringLiteral("draft"));
    saveNow();

    const QJsonObject root = writtenSession();
    EXPECT_EQ(root.value("selectedTabIndex").toInt(-1), 1);
    const QJsonArray tabs = root.value("tabs").toArray();
    ASSERT_EQ(tabs.size(), 2);

    const QJsonObject fileTab = tabs.at(0).toObject();
    EXPECT_EQ(fileTab.value("content"), QJsonValue(QString())) << "an unedited file's text stays in the file";
    EXPECT_EQ(fileTab.value("fileURL").toString(), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(fileTab.value("fileURL").toString().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(fileTab.value("fileURL").toString().endsWith(QStringLiteral("my%20notes.txt")));
    EXPECT_EQ(QByteArray::fromBase64(fileTab.value("fileBookmark").toString().toLatin1()), Bookmark::create(file));
    EXPECT_DOUBLE_EQ(fileTab.value("fileModificationDate").toDouble(), 1000.25);
    EXPECT_EQ(fileTab.value("isEdited"), QJsonValue(false));
    EXPECT_EQ(fileTab.value("encoding").toString(), QStringLiteral("utf16LittleEndian"));
    EXPECT_FALSE(fileTab.contains("hasBOM"));

    const QJsonObject untitled = tabs.at(1).toObject();
    // QJsonObject returns its keys sorted, so the comparison does not depend on the order of
    // writing. The file keys are left out for an untitled tab, not written as null.
    EXPECT_EQ(QStringList(untitled.keys()), QStringList({"content", "encoding", "isEdited"}));
    EXPECT_EQ(untitled.value("isEdited"), QJsonValue(true));
    EXPECT_EQ(untitled.value("encoding").toString(), QStringLiteral("utf8"));
}

TEST_F(SessionTest, SessionFileAndFolderAreTheUsersOnly)
{
    m_manager->newTab();
    saveNow();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(sessionPath()).constData(), &status), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(sessionPath()).absolutePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// The session holds unsaved text: an older file readable by others becomes the
// user's only once it is written.
TEST_F(SessionTest, AnExistingSessionFileReadableByOthersBecomesTheUsersOnly)
{
    startWith(SessionSnapshot{{savedUntitledTab(QStringLiteral("old"), false)}, 0});
    ASSERT_EQ(::chmod(QFile::encodeName(sessionPath()).constData(), 0644), 0);
    m_manager->updateCurrentTabContent(QStringLiteral("private words"));
    saveNow();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(sessionPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(SessionTest, DefaultLocationIsTheApplicationDataFolder)
{
    TabManager::Options defaults = options();
    defaults.sessionFilePath.clear();
    TabManager manager(m_settings.store(), m_panels, m_alerts, defaults);
    // This manager is only asked for its path. It is never changed, so no session is written to
    // the default folder.
    EXPECT_EQ(manager.session().sessionFileURL().toOptional(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/previous-session.json");
}

TEST_F(SessionTest, FailedSaveIsRetriedLater)
{
    // A file where the folder should be.
    writeFile(QStringLiteral("appdata"), "in the way");
    m_manager->newTab();
    saveNow();
    const QStringList printed = takePrinted(); // by the delayed save, and again by the direct one
    ASSERT_EQ(printed.size(), 2);
    for (const QString& line : printed)
        EXPECT_TRUE(line.startsWith(QStringLiteral("Error saving session: "))) << line.toStdString();
    EXPECT_TRUE(m_manager->session().hasSessionStateChanged());

    QFile::remove(path(QStringLiteral("appdata")));
    // The failed saves left the state marked as changed, so this call writes without a new edit.
    // Clearing the mark on a failure would lose the session until the next change.
    m_manager->session().saveSessionNow();
    EXPECT_TRUE(QFile::exists(sessionPath()));
    EXPECT_FALSE(m_manager->session().hasSessionStateChanged());
}

TEST_F(SessionTest, QuitSavesAtOnce)
{
    TabManager::Options atQuit = options();
    atQuit.savesSessionAtQuit = true;
    atQuit.sessionSaveDelay = std::chrono::hours(1);
    TabManager manager(m_settings.store(), m_panels, m_alerts, atQuit);
    manager.updateCurrentTabContent(QStringLiteral("unsaved"));
    // The signal is private to QCoreApplication, so it is raised by name. The direct connection
    // runs the connected slots before the call returns, which lets the next line look for the file
    // at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(QFile::exists(sessionPath()));
    EXPECT_FALSE(manager.session().hasSessionStateChanged());
}

// A large first text keeps the writer busy while the later states queue.
const QString kLargeText(4 << 20, u'x');

TEST_F(SessionTest, QuickSavesLeaveTheNewestStateOnDisk)
{
    TabManager& manager = startWithoutDelayedSave(false);
    manager.updateCurrentTabContent(kLargeText);
    manager.session().saveSessionInBackground();
    for (int i = 1; i <= 10; ++i) {
        manager.updateCurrentTabContent(QStringLiteral("state %1").arg(i));
        manager.session().saveSessionInBackground();
    }
    // Cleared by the result of the newest write, taken from the event loop.
    ASSERT_TRUE(waitFor([&] { return !manager.session().hasSessionStateChanged(); }));
    EXPECT_EQ(writtenContent(), QStringLiteral("state 10"));
    // Waits for every write still queued and reads again: an older state that finished late would
    // show up here in place of "state 10".
    manager.session().waitForSessionWrites();
    EXPECT_EQ(writtenContent(), QStringLiteral("state 10"));
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(SessionTest, QuitWithAWriteRunningStoresTheLastState)
{
    TabManager& manager = startWithoutDelayedSave(true);
    manager.updateCurrentTabContent(kLargeText);
    manager.session().saveSessionInBackground();
    manager.updateCurrentTabContent(QStringLiteral("last words"));
    // The write of the large text may still be running. The save at quit has to come after it, or
    // the older text would end up on top, and it has to be finished when the signal returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(writtenContent(), QStringLiteral("last words"));
    EXPECT_FALSE(manager.session().hasSessionStateChanged());

    // Going away without the quit signal loses nothing either.
    startWithoutDelayedSave(true).updateCurrentTabContent(kLargeText);
    m_manager->session().saveSessionInBackground();
    m_manager->updateCurrentTabContent(QStringLiteral("after that"));
    // With savesSessionAtQuit set, destroying the manager stores the last state too. Nothing runs
    // the event loop here, so the result cannot depend on a timer or a queued call.
    m_manager.reset();
    EXPECT_EQ(writtenContent(), QStringLiteral("after that"));
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(SessionTest, AFailedBackgroundWritePrintsItsLineOnTheMainThread)
{
    QList<QThread*> threads;
    // Takes the place of the fixture's sink to record the thread of each line, and still fills
    // m_printed for takePrinted(). It refers to the local list, so the fixture's sink is put back
    // as soon as the save is over.
    PrintedLines::Sink fixtureSink = PrintedLines::setSink([&](const QString& line) {
        threads.append(QThread::currentThread());
        m_printed.append(line);
    });
    writeFile(QStringLiteral("appdata"), "in the way");
    m_manager->newTab();
    ASSERT_TRUE(waitFor([&] { return !m_manager->session().hasPendingSessionSave(); }));
    PrintedLines::setSink(fixtureSink);

    const QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error saving session: "))) << printed.first().toStdString();
    // Comparing whole lists checks two things: one line was printed, and it came from the
    // application's own thread and not from the writer's.
    EXPECT_EQ(threads, QList<QThread*>{QCoreApplication::instance()->thread()});
    EXPECT_TRUE(m_manager->session().hasSessionStateChanged());
}

TEST_F(SessionTest, TheOlderSettingsValueIsReadWhenThereIsNoFileAndRemovedAfterASave)
{
    const QByteArray json = SessionSnapshot{{savedUntitledTab(QStringLiteral("from settings"), false)}, 0}.toJson();
    // No session file exists yet in this test's folder, which is the condition for the settings
    // value to be read.
    m_settings.store().setValue(SessionStore::sessionStorageKey, json);
    restart();
    ASSERT_TRUE(m_manager->session().previousSession());
    EXPECT_EQ(m_manager->session().previousSession()->tabs.first().content, QStringLiteral("from settings"));
    EXPECT_TRUE(m_settings.store().contains(SessionStore::sessionStorageKey)); // loading leaves it

    m_manager->newTab();
    saveNow();
    EXPECT_TRUE(QFile::exists(sessionPath()));
    EXPECT_FALSE(m_settings.store().contains(SessionStore::sessionStorageKey));

    // With a file present, the settings value is not looked at.
    m_settings.store().setValue(SessionStore::sessionStorageKey, json);
    restart();
    ASSERT_TRUE(m_manager->session().previousSession());
    // Two tabs can only come from the file, which holds the starting tab and the new one. The
    // settings value has one.
    EXPECT_EQ(m_manager->session().previousSession()->tabs.size(), 2);
}

TEST_F(SessionTest, UnreadableSnapshotsGiveNoPreviousSession)
{
    // Each row breaks one thing. The stored name for the first would be "utf8", so "utf-8" is
    // refused and not treated as an alias; isEdited and selectedTabIndex are required even when
    // the rest is readable.
    const QList<std::pair<const char*, QByteArray>> rows = {
        {"unknown encoding", R"({"tabs":[{"content":"a","isEdited":false,"encoding":"utf-8"}],"selectedTabIndex":0})"},
        {"no isEdited", R"({"tabs":[{"content":"a"}],"selectedTabIndex":0})"},
        {"not JSON", "{tabs"},
        {"no selected index", R"({"tabs":[]})"},
    };
    for (const auto& [name, json] : rows) {
        startWith(json);
        EXPECT_FALSE(m_manager->session().previousSession()) << name;
        EXPECT_FALSE(m_manager->canRestorePreviousSession()) << name;
        // A small session is read before the constructor returns, so its error line is already
        // there without running the event loop.
        const QStringList printed = takePrinted();
        ASSERT_EQ(printed.size(), 1) << name;
        EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error restoring previous session: "))) << name;
    }
}

// One unreadable field refuses the whole session: the unsaved text of its
// other tabs must survive the first write of the new run.
TEST_F(SessionTest, AnUnreadableSessionIsKeptAsideBeforeItIsReplaced)
{
    // The first tab is valid, since a missing encoding is allowed. The second tab's encoding name
    // alone makes the session unreadable.
    const QByteArray unreadable = R"({"tabs":[{"content":"precious unsaved text","isEdited":true},)"
                                  R"({"content":"b","isEdited":false,"encoding":"klingon"}],"selectedTabIndex":0})";
    startWith(unreadable);
    ASSERT_FALSE(m_manager->session().previousSession());
    m_manager->updateCurrentTabContent(QStringLiteral("first edit of the new run"));
    saveNow();
    // The copy must match byte for byte, because a session that could not be parsed cannot be
    // written out again from its parts.
    EXPECT_EQ(TestFiles::read(unreadablePath()), unreadable);
    EXPECT_EQ(writtenContent(), QStringLiteral("first edit of the new run"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(unreadablePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile::exists(unrestoredPath()));

    // One generation: the next unreadable session replaces it; a readable
    // one leaves it alone.
    const QByteArray next = "{not json";
    startWith(next);
    m_manager->newTab();
    saveNow();
    EXPECT_EQ(TestFiles::read(unreadablePath()), next);
    startWith(SessionSnapshot{{savedUntitledTab(QStringLiteral("fine"), true)}, 0});
    m_manager->restorePreviousSession();
    saveNow();
    EXPECT_EQ(TestFiles::read(unreadablePath()), next);
}

// A session of hundreds of megabytes of unsaved text is read on another
// thread: the window is up at once, and Session Restore waits for it.
TEST_F(SessionTest, ALargePreviousSessionIsReadWhileTheWindowIsUp)
{
    // Eight characters repeated 300,000 times make 2,400,000, enough for the session to be read in
    // the background.
    const QString text = QStringLiteral("unsaved ").repeated(300000);
    startWith(SessionSnapshot{{savedUntitledTab(text, true), savedUntitledTab(QStringLiteral("small"), true)}, 1});
    EXPECT_TRUE(m_manager->session().isLoadingPreviousSession());
    EXPECT_FALSE(m_manager->canRestorePreviousSession());
    int announced = 0;
    // Connecting after the start misses nothing: the end of the loading is handled in the event
    // loop, which first runs in the wait below.
    QObject::connect(m_manager.get(), &TabManager::previousSessionChanged, [&] { ++announced; });
    ASSERT_TRUE(waitFor([&] { return m_manager->canRestorePreviousSession(); }));
    EXPECT_EQ(announced, 1);
    m_manager->restorePreviousSession();
    ASSERT_EQ(m_manager->tabs().size(), 2);
    EXPECT_EQ(m_manager->tabs().first().content, text);
    EXPECT_EQ(m_manager->selectedTabIndex(), 1);
}

// A save before the large session is read still keeps it aside first, and a
// large unreadable one is reported once it has been read.
TEST_F(SessionTest, ASaveWhileALargeSessionIsReadKeepsItAside)
{
    const QByteArray edited = SessionSnapshot{{savedUntitledTab(QStringLiteral("x").repeated(2 << 20), true)}, 0}.toJson();
    startWith(edited);
    m_manager->newTab();
    // Saves directly, without waiting for the session to be read. Whether it holds unsaved edits
    // may not be known yet, but its file is about to be replaced, so it has to be moved out of the
    // way first.
    m_manager->session().saveSessionNow();
    EXPECT_EQ(TestFiles::read(unrestoredPath()), edited);
    EXPECT_TRUE(takePrinted().isEmpty());

    QByteArray unreadable = edited;
    // A number where a boolean is required makes the session unreadable while it stays large
    // enough for background reading.
    unreadable.replace("\"isEdited\":true", "\"isEdited\":1");
    startWith(unreadable);
    ASSERT_TRUE(m_manager->session().isLoadingPreviousSession());
    ASSERT_TRUE(waitFor([&] { return !m_manager->session().isLoadingPreviousSession(); }));
    const QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error restoring previous session: ")));
    m_manager->newTab();
    saveNow();
    EXPECT_EQ(TestFiles::read(unreadablePath()), unreadable);
}

// Someone who starts the program from a menu never sees standard output.
TEST_F(SessionTest, AnUnreadableSessionIsShownInTheWindowWithTheValueCut)
{
    // The doubled backslash puts the JSON escape \n into the text, which the parser turns into a
    // real line break. The message has to show it as a space, and cut the name of more than 5,000
    // characters so that the line stays under 200.
    const QString longName = QStringLiteral("first\\nsecond") + QString(5000, u'x');
    startWith(QStringLiteral(R"({"tabs":[{"content":"a","isEdited":false,"encoding":"%1"}],"selectedTabIndex":0})")
                  .arg(longName)
                  .toUtf8());
    const QStringList printed = takePrinted();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_LT(printed.first().size(), 200) << printed.first().toStdString();
    EXPECT_FALSE(printed.first().contains(u'\n'));
    EXPECT_TRUE(printed.first().contains(QStringLiteral("\"first secondxxxx"))) << printed.first().toStdString();
    // The line is printed during the start, but the alert may come only once the event loop runs,
    // so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return !m_alerts.requests.isEmpty(); }));
    EXPECT_EQ(m_alerts.requests.first().title, printed.first());
}

TEST_F(SessionTest, RestoreClampsTheSelectedIndex)
{
    // With three tabs the valid indexes are 0 to 2: 7 comes down to 2, -2 goes up to 0 and 1
    // stays.
    for (const auto& [stored, expected] : QList<std::pair<int, int>>{{7, 2}, {-2, 0}, {1, 1}}) {
        SessionSnapshot snapshot;
        for (const char* text : {"a", "b", "c"})
            snapshot.tabs.append(savedUntitledTab(QString::fromLatin1(text), false));
        snapshot.selectedTabIndex = stored;
        startWith(snapshot);
        ASSERT_TRUE(m_manager->canRestorePreviousSession());
        m_manager->restorePreviousSession();
        EXPECT_EQ(m_manager->selectedTabIndex(), expected) << stored;
        EXPECT_EQ(m_manager->tabs().size(), 3);
    }
}

TEST_F(SessionTest, RestoreHappensOnceAndOnlyBeforeAnyChange)
{
    const SessionSnapshot snapshot{{savedUntitledTab(QStringLiteral("old"), true)}, 0};
    startWith(snapshot);
    m_manager->newTab();
    EXPECT_FALSE(m_manager->canRestorePreviousSession());
    m_manager->restorePreviousSession();
    // The two tabs are the starting one and the new one. The refused restore has neither replaced
    // them nor added the old tab.
    EXPECT_EQ(m_manager->tabs().size(), 2);
    EXPECT_TRUE(m_manager->tabs().first().content.isEmpty());

    startWith(snapshot);
    m_manager->restorePreviousSession();
    // A restore replaces the untouched starting tab and does not append to it.
    ASSERT_EQ(m_manager->tabs().size(), 1);
    EXPECT_EQ(m_manager->tabs().first().content, QStringLiteral("old"));
    EXPECT_TRUE(m_manager->tabs().first().isEdited);
    EXPECT_FALSE(m_manager->tabs().first().hasFile());
    EXPECT_TRUE(m_manager->hasChangedThisLaunch());
    EXPECT_TRUE(m_manager->session().previousSession()); // kept, but no second restore
    EXPECT_FALSE(m_manager->canRestorePreviousSession());
    EXPECT_TRUE(m_manager->session().hasPendingSessionSave());
}

TEST_F(SessionTest, RestoredFileTabsResolveTheirBookmarks)
{
    const QString file = writeFile(QStringLiteral("restored.txt"), "disk");
    startWith(SessionSnapshot{{savedFileTab(file, QStringLiteral("disk"), false)}, 0});
    const QUuid before = m_manager->tabs().first().id;
    m_manager->restorePreviousSession();
    ASSERT_EQ(m_manager->tabs().size(), 1);
    const Tab tab = m_manager->tabs().first();
    EXPECT_NE(tab.id, before);
    EXPECT_EQ(tab.filePath(), file);
    EXPECT_EQ(tab.content, QStringLiteral("disk"));
    EXPECT_TRUE(tab.hasSecurityScopedAccess);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_FALSE(m_manager->hasPendingAutosave(tab.id)); // unedited
}

TEST_F(SessionTest, RestoredEditedTabIsAutosavedWhenTheFileIsUnchanged)
{
    const QString file = writeFile(QStringLiteral("keep.txt"), "disk");
    // Dates are stored as a double. At 1700000000 - 978307200 = 721692800 seconds, neighbouring
    // doubles lie about 119 ns apart, so the nanoseconds come back rounded. An exact comparison
    // would take the file for changed and refuse the autosave.
    TestFiles::setModificationTime(file, {1700000000, 123456789}); // more precision than the snapshot keeps
    startWith(SessionSnapshot{{savedFileTab(file, QStringLiteral("unsaved"), true)}, 0});
    m_manager->restorePreviousSession();
    ASSERT_TRUE(waitFor([&] { return TestFiles::read(file) == "unsaved"; }));
    EXPECT_FALSE(m_manager->tabs().first().isEdited);
    EXPECT_TRUE(takePrinted().isEmpty());
}

TEST_F(SessionTest, RestoredEditedTabOfAChangedFileIsNotAutosaved)
{
    const QString file = writeFile(QStringLiteral("changed.txt"), "disk");
    startWith(SessionSnapshot{{savedFileTab(file, QStringLiteral("unsaved"), true)}, 0});
    // The file changes after the snapshot was made and before the restore. The tab must keep the
    // snapshot's date: taking the file's present date would hide the change and let the autosave
    // overwrite it.
    TestFiles::touchLater(file);
    m_manager->restorePreviousSession();
    EXPECT_EQ(m_manager->tabs().first().content, QStringLiteral("unsaved")); // the edits are kept
    ASSERT_TRUE(waitForAutosave(m_manager->tabs().first().id));
    EXPECT_EQ(TestFiles::read(file), "disk");
    EXPECT_EQ(takePrinted(), QStringList({"Error autosaving file: The file changed outside the app; autosave was skipped "
                                          "to avoid overwriting it."}));
}

TEST_F(SessionTest, RestoredEditedTabWithoutADateIsNeverAutosaved)
{
    const QString file = writeFile(QStringLiteral("nodate.txt"), "disk");
    SavedTab saved = savedFileTab(file, QStringLiteral("unsaved"), true);
    // Without a date there is nothing to compare the file with, so a change outside the app could
    // not be noticed.
    saved.fileModificationDate.reset();
    startWith(SessionSnapshot{{saved}, 0});
    m_manager->restorePreviousSession();
    EXPECT_EQ(takePrinted(), QStringList({"Autosave disabled for nodate.txt: no saved modification date"}));
    EXPECT_FALSE(m_manager->hasPendingAutosave(m_manager->tabs().first().id));

    m_manager->updateCurrentTabContent(QStringLiteral("more"));
    // The edit does start an autosave, but when its time comes it is skipped with a line of its
    // own and the file is left alone.
    ASSERT_TRUE(waitForAutosave(m_manager->tabs().first().id));
    EXPECT_EQ(TestFiles::read(file), "disk");
    EXPECT_EQ(takePrinted(), QStringList({"Autosave skipped for nodate.txt: no saved modification date"}));

    // A manual save establishes the date; autosave works from then on.
    EXPECT_TRUE(m_manager->saveTab(0));
    m_manager->updateCurrentTabContent(QStringLiteral("later"));
    ASSERT_TRUE(waitFor([&] { return TestFiles::read(file) == "later"; }));
}

TEST_F(SessionTest, ByteOrderMarkComesFromTheSnapshotOrTheFile)
{
    const QString marked = writeFile(QStringLiteral("marked.txt"), "\xEF\xBB\xBFx");
    SavedTab fromFile = savedFileTab(marked, QStringLiteral("x"), false);
    SavedTab saysFalse = fromFile;
    saysFalse.hasBOM = false;
    const QString plain = writeFile(QStringLiteral("plain.txt"), "x");
    SavedTab saysTrue = savedFileTab(plain, QStringLiteral("x"), false);
    saysTrue.hasBOM = true;
    // Uses the file that starts with EF BB BF, but in ISO Latin-1 those bytes are three ordinary
    // characters, so they count as text and not as a mark.
    SavedTab latin = savedFileTab(marked, QStringLiteral("x"), false);
    latin.encoding = E::isoLatin1;
    latin.content = QStringLiteral("\u00EF\u00BB\u00BFx");
    SavedTab untitled = savedUntitledTab(QStringLiteral("u"), false);

    startWith(SessionSnapshot{{fromFile, saysFalse, saysTrue, latin, untitled}, 0});
    m_manager->restorePreviousSession();
    QList<bool> marks;
    for (const Tab& tab : m_manager->tabs())
        marks.append(tab.hasBOM);
    // In order: read from the file, false from the snapshot despite the file's mark, true from the
    // snapshot despite a file without one, no mark in ISO Latin-1, and no file to look at.
    EXPECT_EQ(marks, QList<bool>({true, false, true, false, false}));
}

TEST_F(SessionTest, SavedTabsWithoutAFileOrABrokenBookmark)
{
    // The bookmark is made while the file exists and breaks when the file is removed on the next
    // line. The text survives because an edited tab carries it in the snapshot.
    SavedTab gone = savedFileTab(writeFile(QStringLiteral("gone.txt"), "x"), QStringLiteral("text of a gone file"), true);
    QFile::remove(path(QStringLiteral("gone.txt")));
    SavedTab noEncoding = savedUntitledTab(QStringLiteral("plain"), true);
    startWith(SessionSnapshot{{gone, noEncoding}, 0});
    m_manager->restorePreviousSession();

    const Tab first = m_manager->tabs().at(0);
    EXPECT_EQ(first.content, QStringLiteral("text of a gone file"));
    EXPECT_EQ(first.filePath(), path(QStringLiteral("gone.txt"))); // from the URL string
    EXPECT_FALSE(first.hasSecurityScopedAccess);
    const Tab second = m_manager->tabs().at(1);
    EXPECT_FALSE(second.hasFile());
    EXPECT_TRUE(second.isEdited);
    EXPECT_EQ(second.encoding, E::utf8);
    const QStringList printed = takePrinted();
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.first().startsWith(QStringLiteral("Error restoring security-scoped file access: ")));
}

// The previous run's unsaved text must survive a run that never restored it.
TEST_F(SessionTest, AnUnrestoredSnapshotWithEditsIsKeptAside)
{
    const QByteArray previous = SessionSnapshot{{savedUntitledTab(QStringLiteral("precious"), true)}, 0}.toJson();
    startWith(previous);
    m_manager->newTab();
    saveNow();
    EXPECT_EQ(TestFiles::read(unrestoredPath()), previous);
    EXPECT_NE(TestFiles::read(sessionPath()), previous);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(unrestoredPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Later writes of the same run leave it alone.
    m_manager->newTab();
    saveNow();
    EXPECT_EQ(TestFiles::read(unrestoredPath()), previous);
}

TEST_F(SessionTest, NothingIsKeptAsideWithoutEditsOrAfterARestore)
{
    const QByteArray kept = "earlier";
    startWith(SessionSnapshot{{savedUntitledTab(QStringLiteral("saved text"), false)}, 0});
    // Written after startWith() has made the folder. This text acts as a marker: if either run
    // below put a session aside, it would be replaced.
    writeFile(QStringLiteral("appdata/previous-session-unrestored.json"), kept);
    m_manager->newTab();
    saveNow();
    EXPECT_EQ(TestFiles::read(unrestoredPath()), kept);

    startWith(SessionSnapshot{{savedUntitledTab(QStringLiteral("restored"), true)}, 0});
    m_manager->restorePreviousSession();
    saveNow();
    EXPECT_EQ(TestFiles::read(unrestoredPath()), kept);
}

TEST_F(SessionTest, AnUnrestoredSnapshotFromTheSettingsIsKeptAsideToo)
{
    const QByteArray previous = SessionSnapshot{{savedUntitledTab(QStringLiteral("precious"), true)}, 0}.toJson();
    m_settings.store().setValue(SessionStore::sessionStorageKey, previous);
    restart();
    m_manager->newTab();
    saveNow();
    // The save removes the settings value, so the copy set aside is then the only place that still
    // holds the unsaved text.
    EXPECT_FALSE(m_settings.store().contains(SessionStore::sessionStorageKey));
    EXPECT_EQ(TestFiles::read(unrestoredPath()), previous);
}

// A restored unedited tab shows the file as it is now, so a later save
// cannot put old text over newer.
TEST_F(SessionTest, RestoredUneditedTabOfAChangedFileIsReadAgain)
{
    const QString file = writeFile(QStringLiteral("newer.txt"), "old text");
    SavedTab saved = savedFileTab(file, QStringLiteral("old text"), false);
    startWith(SessionSnapshot{{saved}, 0});
    writeFile(QStringLiteral("newer.txt"), "\xEF\xBB\xBFnew text");
    // Both writes may fall within one tick of the file system's clock, so the date is moved on
    // explicitly to make the change visible.
    TestFiles::touchLater(file);

    m_manager->restorePreviousSession();
    const Tab tab = m_manager->tabs().first();
    EXPECT_EQ(tab.content, QStringLiteral("new text"));
    EXPECT_TRUE(tab.hasBOM);
    EXPECT_FALSE(tab.isEdited);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_TRUE(m_manager->saveTab(0));
    // Saving the restored tab gives back the same bytes, mark included, which shows that text,
    // encoding and mark were all taken from the newer file.
    EXPECT_EQ(TestFiles::read(file), "\xEF\xBB\xBFnew text");
}

TEST_F(SessionTest, RestoredUneditedTabOfAnUnchangedFileKeepsTheSnapshot)
{
    const QString file = writeFile(QStringLiteral("same.txt"), "caf\xE9");
    SavedTab saved = savedFileTab(file, QStringLiteral("caf\u00E9"), false);
    saved.encoding = E::macOSRoman; // chosen by the user; E9 is È there
    saved.content = QStringLiteral("caf\u00C8");
    // The date still matches, so the snapshot decides. Working out the encoding again from the
    // bytes could undo the user's choice.
    startWith(SessionSnapshot{{saved}, 0});
    m_manager->restorePreviousSession();
    const Tab tab = m_manager->tabs().first();
    EXPECT_EQ(tab.content, QStringLiteral("caf\u00C8"));
    EXPECT_EQ(tab.encoding, E::macOSRoman);
}

}

// Each save would otherwise write every open file's text again.
TEST_F(SessionTest, AnUneditedFileTabsTextIsReadBackFromItsFile)
{
    const QString file = writeFile(QStringLiteral("big.txt"), "caf\xC3\xA9 on disk\r\n");
    m_manager->openFile(file);
    m_manager->newTab();
    m_manager->updateCurrentTabContent(QStringLiteral("draft"));
    m_manager->selectTab(0);
    saveNow();
    const QJsonArray written = writtenSession().value("tabs").toArray();
    // An unedited tab stores no text even while it is the selected one; the draft in the other tab
    // exists nowhere else and is written in full.
    EXPECT_EQ(written.at(0).toObject().value("content").toString(), QString());
    EXPECT_EQ(written.at(1).toObject().value("content").toString(), QStringLiteral("draft"));

    restart();
    m_manager->restorePreviousSession();
    ASSERT_EQ(m_manager->tabs().size(), 2);
    const Tab tab = m_manager->tabs().first();
    EXPECT_EQ(tab.content, QStringLiteral("caf\u00E9 on disk\r\n"));
    EXPECT_FALSE(tab.isEdited);
    EXPECT_EQ(tab.fileModificationDate, FileInfo::modificationTime(file).toOptional());
    EXPECT_EQ(m_manager->selectedTabIndex(), 0);
    EXPECT_TRUE(m_manager->saveTab(0));
    EXPECT_EQ(TestFiles::read(file), "caf\xC3\xA9 on disk\r\n");
}

// Nothing to show is better than an empty tab that a save would write over
// the file; the other tabs come back, and the selection stays near.
TEST_F(SessionTest, ATabWhoseTextIsLeftInAGoneFileIsNotRestored)
{
    const QString gone = writeFile(QStringLiteral("gone.txt"), "x");
    const QString kept = writeFile(QStringLiteral("kept.txt"), "kept");
    // Empty content on an unedited tab with a file means that the text was left in the file. Once
    // the file is removed, there is nothing to restore the tab from.
    SavedTab goneTab = savedFileTab(gone, QString(), false);
    SavedTab keptTab = savedFileTab(kept, QString(), false);
    QFile::remove(gone);
    startWith(SessionSnapshot{{keptTab, goneTab, savedUntitledTab(QStringLiteral("u"), true)}, 1});
    takePrinted();
    m_manager->restorePreviousSession();
    ASSERT_EQ(m_manager->tabs().size(), 2);
    EXPECT_EQ(m_manager->tabs().at(0).content, QStringLiteral("kept"));
    EXPECT_EQ(m_manager->tabs().at(1).content, QStringLiteral("u"));
    // The stored index 1 pointed at the dropped tab, so the selection moves to the tab before it.
    EXPECT_EQ(m_manager->selectedTabIndex(), 0);
    const QStringList printed = takePrinted();
    ASSERT_FALSE(printed.isEmpty());
    // Earlier lines may report the broken bookmark, so only the last one is checked.
    EXPECT_TRUE(printed.last().startsWith(QStringLiteral("Error opening file: "))) << printed.last().toStdString();
}

}
