/*
 * Runs the whole application through TestApp and checks that its windows share one set of models.
 * The tests cover the theme across the main and settings windows, the loading and saving of notes
 * as the window is shown or the pane changes, and an export of notes settings imported into
 * another folder. Settings that must be there from the start are written in the function handed to
 * TestApp, before the window is shown. Panels and alerts take queued answers, so each answer is
 * set ahead of the button press that needs it.
 */
#include "test_app.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"
#include "shell/content_view.h"
#include "shell/settings_window.h"
#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/zoom_state.h"
#include "support/accessible_tree.h"
#include "shell/toolbar_view.h"
#include "support/eventually.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

namespace qm {

TEST(QuillmereApp, CreatesEachSharedModelOnceWithFreshFindAndZoom)
{
    TestApp test;
    QuillmereApp& app = test.app;

    // The address is taken before the main window is asked for and compared afterwards, so a
    // second ThemeManager made along with the window would be noticed.
    ThemeManager* theme = &app.themeManager();
    app.mainWindow();
    EXPECT_EQ(&app.themeManager(), theme);
    EXPECT_FALSE(app.findState().isPresented());
    EXPECT_EQ(app.zoomState().fontSize(), 12.0);
}

TEST(QuillmereApp, TheSettingsWindowSharesTheMainWindowsTheme)
{
    TestApp test;
    QuillmereApp& app = test.app;
    MainWindow& window = app.mainWindow();

    QTest::mouseClick(window.content()->toolbar()->settingsButton(), Qt::LeftButton);
    ASSERT_NE(app.settingsWindow(), nullptr);
    EXPECT_TRUE(app.settingsWindow()->isVisible());

    // A single toggle has to end in dark, so this relies on the test application starting with the
    // light theme.
    app.themeManager().toggleTheme();
    EXPECT_EQ(app.settingsWindow()->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.content()->palette().color(QPalette::Window), ThemeColors::dark().background);
}

TEST(QuillmereApp, TheSettingsPickerRecolorsBothWindowsAndEveryDialogAtOnce)
{
    TestApp test;
    MainWindow& window = test.showWindow();
    ASSERT_TRUE(AccessibleTree::press(&window, QStringLiteral("Settings")));
    SettingsWindow* settings = test.app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));

    ASSERT_TRUE(AccessibleTree::press(settings, QStringLiteral("Dark")));
    EXPECT_EQ(settings->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.content()->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.content()->toolbar()->themeToggleButton()->property("symbolName"), QStringLiteral("sun.max.fill"));
    // The application-wide palette is checked as well, because widgets without a palette of their
    // own, such as new dialogs, take their colors from it.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ThemeColors::dark().background);

    // The File menu's Settings… reaches the same window.
    settings->close();
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Settings\u2026"))
            action->trigger();
    }
    // Closing must only hide the window: the same object has to come back, not a new one.
    EXPECT_EQ(test.app.settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
}

TEST(QuillmereApp, ShowingTheWindowLoadsTheNotesFolderOnceWhicheverPaneIsShown)
{
    TestApp test;
    QuillmereApp& app = test.app;
    MainWindow& window = app.mainWindow();
    // The text pane is showing here, so the load below cannot come from opening the notes pane.
    ASSERT_FALSE(window.content()->showsNotesView());
    EXPECT_FALSE(app.notesWorkspace().hasLoadedWorkspace());

    window.show();
    // Checked right after show() with no wait, so the folder must be loaded by the time show()
    // returns.
    EXPECT_TRUE(app.notesWorkspace().hasLoadedWorkspace());
    EXPECT_TRUE(QFileInfo(NotesWorkspaceModel::defaultNotesFolder()).isDir());
}

TEST(QuillmereApp, LeavingTheNotesPaneSavesTheSelectedNoteAtOnce)
{
    QTemporaryDir folder;
    const QString notePath = folder.filePath(QStringLiteral("idea.md"));
    TestFiles::write(notePath, "first");
    // Makes the window open on the notes pane with the temporary folder, so that idea.md, the only
    // note in it, is selected once the window is shown.
    TestApp test([&](SettingsStore& settings) {
        settings.setValue(QStringLiteral("defaultOpeningView"), QStringLiteral("notes"));
        settings.setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(folder.path()));
    });
    QuillmereApp& app = test.app;
    MainWindow& window = app.mainWindow();
    window.show();
    NotesWorkspaceModel& notes = app.notesWorkspace();
    ASSERT_EQ(QFileInfo(notes.selectedNoteURL()).fileName(), QStringLiteral("idea.md"));

    notes.document().applyUserEdit(QStringLiteral("first and second"), NoteDocument::EditSource::editor);
    notes.scheduleAutosave();
    // No events are processed between scheduling the autosave and reading the file, so a timer
    // could not have fired. Leaving the pane has to write the pending text itself.
    window.content()->setShowsNotesView(false);

    EXPECT_EQ(TestFiles::read(notePath), QByteArray("first and second"));
}


TEST(QuillmereApp, AnExportImportedIntoASecondFolderCarriesHeadingsAndOrderOver)
{
    // The heading's id is used in the first folder's file and again at the end, to show that the
    // import keeps the id and does not make a new one.
    const QByteArray work = "2d0f5a52-8f3e-4b8e-a1f4-6c1b2f0e7a10";
    QTemporaryDir folders;
    const QString first = folders.filePath(QStringLiteral("First"));
    const QString second = folders.filePath(QStringLiteral("Second"));
    // Both folders get the same three note names, so entries exported from the first can be
    // matched to notes in the second.
    for (const QString& folder : {first, second}) {
        TestFiles::makeFolder(folder);
        for (const QString& note : {QStringLiteral("a.md"), QStringLiteral("b.md"), QStringLiteral("c.md")})
            TestFiles::writeIn(folder, note, "text");
    }
    // The order c, a, b differs from the alphabetical one, so finding it again after the import
    // cannot be a result of default sorting.
    TestFiles::writeIn(first, QStringLiteral(".quillmere.json"),
                       R"({"headings":[{"id":")" + work + R"(","title":"Work"}],"noteAssignments":{"c.md":")" + work
                           + R"("},"noteOrder":["c.md","a.md","b.md"]})");
    TestApp test([&](SettingsStore& settings) {
        settings.setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(first));
    });
    MainWindow& window = test.showWindow();
    NotesWorkspaceModel& notes = test.app.notesWorkspace();
    ASSERT_EQ(notes.headings().size(), 1);
    ASSERT_TRUE(AccessibleTree::press(&window, QStringLiteral("Settings")));
    SettingsWindow* settings = test.app.settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));

    const QString exported = folders.filePath(QStringLiteral("Quillmere-Notes-Settings.json"));
    test.panels.answers = {exported};
    ASSERT_TRUE(AccessibleTree::press(settings, QStringLiteral("Export…")));
    // The export may finish after the button press returns, and the import below needs the file to
    // exist.
    ASSERT_EVENTUALLY(TestFiles::exists(exported));

    test.panels.answers = {second};
    ASSERT_TRUE(AccessibleTree::press(settings, QStringLiteral("Choose Folder…")));
    ASSERT_EVENTUALLY_EQ(notes.rootURL(), second);
    // The second folder has no settings file yet, so it must start without headings. Otherwise the
    // check after the import would prove nothing.
    EXPECT_TRUE(notes.headings().isEmpty());

    // The file names the first folder only when it lies in the user's home;
    // then the import first offers to go back to it: stay in the second one.
    const bool namesItsFolder = TestFiles::read(exported).contains("\"notesFolder\"");
    test.panels.answers = {exported};
    // Answers are used in the order the alerts appear: with two alerts, 1 declines the return to
    // the first folder and 0 then confirms the import; with one alert, 0 confirms it.
    test.alerts.answers = namesItsFolder ? QList<int>{1, 0} : QList<int>{0};
    ASSERT_TRUE(AccessibleTree::press(settings, QStringLiteral("Import…")));
    ASSERT_EVENTUALLY_EQ(notes.headings().size(), 1);
    EXPECT_EQ(notes.headings()[0].title, QStringLiteral("Work"));
    // The file stores bare names such as "c.md", while the model gives full paths, which must now
    // lie in the second folder.
    EXPECT_EQ(notes.noteOrder(), QStringList({second + QStringLiteral("/c.md"), second + QStringLiteral("/a.md"),
                                              second + QStringLiteral("/b.md")}));
    EXPECT_EQ(notes.noteAssignments().value(second + QStringLiteral("/c.md")), QUuid(QString::fromLatin1(work)));
    // Reads the folder's own settings file, so the import must be on disk and not just in the
    // model.
    EXPECT_TRUE(TestFiles::read(second + QStringLiteral("/.quillmere.json")).contains("Work"));
    ASSERT_FALSE(test.alerts.requests.isEmpty());
    EXPECT_EQ(test.alerts.requests.size(), namesItsFolder ? 2 : 1);
    EXPECT_EQ(test.alerts.requests.last().title, QStringLiteral("Import Notes settings?"));
}

}
