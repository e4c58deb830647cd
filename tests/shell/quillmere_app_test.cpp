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

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm {

TEST(QuillmereApp, CreatesEachSharedModelOnceWithFreshFindAndZoom)
{
    TestApp test;
    QuillmereApp& app = test.app;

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

    app.themeManager().toggleTheme();
    EXPECT_EQ(app.settingsWindow()->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.content()->palette().color(QPalette::Window), ThemeColors::dark().background);
}

TEST(QuillmereApp, TheSettingsPickerRecoloursBothWindowsAndEveryDialogAtOnce)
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
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ThemeColors::dark().background);

    // The File menu's Settings… reaches the same window.
    settings->close();
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Settings\u2026"))
            action->trigger();
    }
    EXPECT_EQ(test.app.settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
}

TEST(QuillmereApp, ShowingTheWindowLoadsTheNotesFolderOnceWhicheverPaneIsShown)
{
    TestApp test;
    QuillmereApp& app = test.app;
    MainWindow& window = app.mainWindow();
    ASSERT_FALSE(window.content()->showsNotesView());
    EXPECT_FALSE(app.notesWorkspace().hasLoadedWorkspace());

    window.show();
    EXPECT_TRUE(app.notesWorkspace().hasLoadedWorkspace());
    EXPECT_TRUE(QFileInfo(NotesWorkspaceModel::defaultNotesFolder()).isDir());
}

TEST(QuillmereApp, LeavingTheNotesPaneSavesTheSelectedNoteAtOnce)
{
    QTemporaryDir folder;
    const QString notePath = folder.filePath(QStringLiteral("idea.md"));
    TestFiles::write(notePath, "first");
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
    window.content()->setShowsNotesView(false);

    EXPECT_EQ(TestFiles::read(notePath), QByteArray("first and second"));
}

}
