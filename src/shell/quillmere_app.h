#pragma once

#include <QObject>
#include <QPointer>

#include "shell/settings_window.h"

#include <memory>

namespace qm {

class Alerts;
class ApplicationPalette;
class ContentView;
class FilePanels;
class FindState;
class MainWindow;
class MenuCommands;
class NotesWorkspaceModel;
class SettingsStore;
class TabManager;
class ThemeManager;
class ZoomState;

// The application: owns the shared models for the life of the process and
// builds the main window and the settings window around them.
class QuillmereApp : public QObject {
    Q_OBJECT
public:
    QuillmereApp(SettingsStore& settings, FilePanels& panels, Alerts& alerts, QObject* parent = nullptr);
    ~QuillmereApp() override;

    // The shared models, created once, in this order, when first needed.
    ThemeManager& themeManager();
    TabManager& tabManager();
    FindState& findState();
    ZoomState& zoomState();
    NotesWorkspaceModel& notesWorkspace();

    MainWindow& mainWindow();
    void showSettingsWindow();
    SettingsWindow* settingsWindow() const { return m_settingsWindow; }

private:
    void createModels();
    QWidget* makeNotesPane();
    QWidget* makeTextEditorPane();

    SettingsStore& m_settings;
    FilePanels& m_panels;
    Alerts& m_alerts;

    std::unique_ptr<ThemeManager> m_themeManager;
    // Every window and dialog takes the theme's colors.
    std::unique_ptr<ApplicationPalette> m_applicationPalette;
    std::unique_ptr<TabManager> m_tabManager;
    std::unique_ptr<FindState> m_findState;
    std::unique_ptr<ZoomState> m_zoomState;
    std::unique_ptr<NotesWorkspaceModel> m_notesWorkspace;

    std::unique_ptr<MainWindow> m_mainWindow;
    MenuCommands* m_menuCommands = nullptr;
    QPointer<SettingsWindow> m_settingsWindow;
};

}
