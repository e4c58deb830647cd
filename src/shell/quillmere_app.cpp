/*
 * Creates the shared models on first need and joins them to the two windows. Each model accessor
 * goes through createModels(), so any of them may be called first, while the pane builders read
 * the model pointers directly and need the models to exist already. The main window is built once
 * with its panes, toolbar buttons and menu commands; the settings window is made on its first
 * request and reused.
 */
#include "shell/quillmere_app.h"

#include "platform/alerts.h"
#include "platform/file_panels.h"
#include "notes/ui/note_view.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"
#include "shell/application_palette.h"
#include "shell/content_view.h"
#include "shell/main_window.h"
#include "shell/menu_commands.h"
#include "shell/settings_window.h"
#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/zoom_state.h"
#include "shell/text_editor_file_buttons.h"
#include "shell/toolbar_view.h"
#include "text_editor/model/tab_manager.h"
#include "text_editor/ui/editor_view.h"
#include "text_editor/ui/tab_bar_view.h"

#include <QVBoxLayout>

namespace qm {

QuillmereApp::QuillmereApp(SettingsStore& settings, FilePanels& panels, Alerts& alerts, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_panels(panels)
    , m_alerts(alerts)
{
}

QuillmereApp::~QuillmereApp()
{
    // Both windows hold references to the models, so they go first, while the models still exist.
    // The settings window has no parent and sits in a QPointer, which does not own it, so it must
    // be deleted by hand; if it was never opened this deletes null, which does nothing.
    delete m_settingsWindow;
    m_mainWindow.reset();
}

void QuillmereApp::createModels()
{
    // The theme manager is the first model made, so its presence stands for the whole set.
    if (m_themeManager)
        return;
    m_themeManager = std::make_unique<ThemeManager>(m_settings);
    m_applicationPalette = std::make_unique<ApplicationPalette>(*m_themeManager);
    m_tabManager = std::make_unique<TabManager>(m_settings, m_panels, m_alerts);
    m_findState = std::make_unique<FindState>();
    m_zoomState = std::make_unique<ZoomState>();
    m_notesWorkspace = std::make_unique<NotesWorkspaceModel>(m_settings);
}

ThemeManager& QuillmereApp::themeManager()
{
    createModels();
    return *m_themeManager;
}

TabManager& QuillmereApp::tabManager()
{
    createModels();
    return *m_tabManager;
}

FindState& QuillmereApp::findState()
{
    createModels();
    return *m_findState;
}

ZoomState& QuillmereApp::zoomState()
{
    createModels();
    return *m_zoomState;
}

NotesWorkspaceModel& QuillmereApp::notesWorkspace()
{
    createModels();
    return *m_notesWorkspace;
}

QWidget* QuillmereApp::makeNotesPane()
{
    // The pane is made without a parent and handed to ContentView by mainWindow(), which runs
    // createModels() first.
    auto* pane = new NoteView(*m_notesWorkspace, *m_themeManager, *m_findState, *m_zoomState, m_settings, m_alerts);
    pane->setObjectName(QStringLiteral("notesPane"));
    return pane;
}

QWidget* QuillmereApp::makeTextEditorPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("textEditorPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TabBarView(*m_tabManager, *m_themeManager, pane));
    // The stretch of 1 gives the editor all the height the tab bar leaves.
    layout->addWidget(new EditorView(*m_tabManager, *m_themeManager, *m_findState, *m_zoomState, m_alerts, pane), 1);
    return pane;
}

MainWindow& QuillmereApp::mainWindow()
{
    if (!m_mainWindow) {
        createModels();
        auto* content = new ContentView(*m_themeManager, m_settings, makeNotesPane(), makeTextEditorPane());
        connect(content, &ContentView::settingsRequested, this, &QuillmereApp::showSettingsWindow);
        // The notes folder is read the first time the window shows, whichever pane is shown.
        content->onShown = [this] {
            // Showing the window again does not read the folder a second time once a workspace is
            // loaded.
            if (!m_notesWorkspace->hasLoadedWorkspace())
                m_notesWorkspace->loadWorkspace();
        };
        content->onLeaveNotesPane = [this] { m_notesWorkspace->saveSelectedNoteNow(); };
        content->toolbar()->setTextEditorButtons(new TextEditorFileButtons(*m_tabManager, *m_themeManager));
        content->setTextEditor(m_tabManager.get(), &m_alerts);
        m_mainWindow = std::make_unique<MainWindow>(content);
        m_menuCommands = new MenuCommands(*m_mainWindow, *m_themeManager, *m_tabManager, *m_findState, *m_zoomState);
        m_menuCommands->onSettings = [this] { showSettingsWindow(); };
    }
    return *m_mainWindow;
}

void QuillmereApp::showSettingsWindow()
{
    // Going through the accessors creates the models if need be, so this works even before
    // mainWindow() was called. The QPointer turns null if the window is destroyed, and the next
    // request then builds a new one.
    if (!m_settingsWindow)
        m_settingsWindow = new SettingsWindow(themeManager(), notesWorkspace(), m_settings, m_panels, m_alerts);
    m_settingsWindow->show();
    // A window that is already open may lie behind others, where show() alone would leave it.
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

}
