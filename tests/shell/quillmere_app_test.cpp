#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"
#include "shell/content_view.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"
#include "shell/settings_window.h"
#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/zoom_state.h"
#include "shell/toolbar_view.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm {

TEST(QuillmereApp, CreatesEachSharedModelOnceWithFreshFindAndZoom)
{
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app(settings.store(), panels, alerts);

    ThemeManager* theme = &app.themeManager();
    app.mainWindow();
    EXPECT_EQ(&app.themeManager(), theme);
    EXPECT_FALSE(app.findState().isPresented());
    EXPECT_EQ(app.zoomState().fontSize(), 12.0);
}

TEST(QuillmereApp, TheSettingsWindowSharesTheMainWindowsTheme)
{
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app(settings.store(), panels, alerts);
    MainWindow& window = app.mainWindow();

    QTest::mouseClick(window.content()->toolbar()->settingsButton(), Qt::LeftButton);
    ASSERT_NE(app.settingsWindow(), nullptr);
    EXPECT_TRUE(app.settingsWindow()->isVisible());

    app.themeManager().toggleTheme();
    EXPECT_EQ(app.settingsWindow()->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.content()->palette().color(QPalette::Window), ThemeColors::dark().background);
}

TEST(QuillmereApp, ShowingTheWindowLoadsTheNotesFolderOnceWhicheverPaneIsShown)
{
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app(settings.store(), panels, alerts);
    MainWindow& window = app.mainWindow();
    ASSERT_FALSE(window.content()->showsNotesView());
    EXPECT_FALSE(app.notesWorkspace().hasLoadedWorkspace());

    window.show();
    EXPECT_TRUE(app.notesWorkspace().hasLoadedWorkspace());
    EXPECT_TRUE(QFileInfo(NotesWorkspaceModel::defaultNotesFolder()).isDir());
}

TEST(QuillmereApp, LeavingTheNotesPaneSavesTheSelectedNoteAtOnce)
{
    TemporarySettings settings;
    settings.store().setValue(QStringLiteral("defaultOpeningView"), QStringLiteral("notes"));
    QTemporaryDir folder;
    const QString notePath = folder.filePath(QStringLiteral("idea.md"));
    {
        QFile file(notePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first");
    }
    settings.store().setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(folder.path()));
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app(settings.store(), panels, alerts);
    MainWindow& window = app.mainWindow();
    window.show();
    NotesWorkspaceModel& notes = app.notesWorkspace();
    ASSERT_EQ(QFileInfo(notes.selectedNoteURL()).fileName(), QStringLiteral("idea.md"));

    notes.document().applyUserEdit(QStringLiteral("first and second"), NoteDocument::EditSource::editor);
    notes.scheduleAutosave();
    window.content()->setShowsNotesView(false);

    QFile file(notePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first and second"));
}

}
