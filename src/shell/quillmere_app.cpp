#include "shell/quillmere_app.h"

#include "platform/alerts.h"
#include "platform/file_panels.h"
#include "platform/settings_store.h"
#include "shell/content_view.h"
#include "shell/main_window.h"
#include "shell/settings_window.h"
#include "shell/state/find_state.h"
#include "shell/state/theme_manager.h"
#include "shell/state/zoom_state.h"

#include <QLabel>

QuillmereApp::QuillmereApp(SettingsStore& settings, FilePanels& panels, Alerts& alerts, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_panels(panels)
    , m_alerts(alerts)
{
}

QuillmereApp::~QuillmereApp()
{
    delete m_settingsWindow;
    m_mainWindow.reset();
}

void QuillmereApp::createModels()
{
    if (m_themeManager)
        return;
    m_themeManager = std::make_unique<ThemeManager>(m_settings);
    m_findState = std::make_unique<FindState>();
    m_zoomState = std::make_unique<ZoomState>();
}

ThemeManager& QuillmereApp::themeManager()
{
    createModels();
    return *m_themeManager;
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

QWidget* QuillmereApp::makeNotesPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("notesPane"));
    return pane;
}

QWidget* QuillmereApp::makeTextEditorPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("textEditorPane"));
    return pane;
}

MainWindow& QuillmereApp::mainWindow()
{
    if (!m_mainWindow) {
        createModels();
        auto* content = new ContentView(*m_themeManager, m_settings, makeNotesPane(), makeTextEditorPane());
        connect(content, &ContentView::settingsRequested, this, &QuillmereApp::showSettingsWindow);
        m_mainWindow = std::make_unique<MainWindow>(content);
    }
    return *m_mainWindow;
}

void QuillmereApp::showSettingsWindow()
{
    if (!m_settingsWindow)
        m_settingsWindow = new SettingsWindow(themeManager());
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}
