#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qm {

class Alerts;
class FilePanels;
class NotesWorkspaceModel;

// What the settings window does beyond its controls: it changes and resets
// the notes folder through the workspace, with the folder panel and the
// "Settings" alert for failures. Main thread only.
class AppSettings : public QObject {
    Q_OBJECT
public:
    AppSettings(NotesWorkspaceModel& workspace, FilePanels& panels, Alerts& alerts, QObject* parent = nullptr);

    // The application's version, or "Unknown" when it has none.
    static QString appVersion();

    // Shows the folder panel and changes the notes folder to the chosen one.
    // `completion` runs only after a successful change.
    void chooseNotesFolder(const std::function<void()>& completion = {});
    void resetNotesFolder();

private:
    void handleFolderPanelResult(const std::optional<QString>& folder, const std::function<void()>& completion);
    // After a successful change or reset: a problem loading the folder is shown too.
    void showWorkspaceMessage();
    // The "Settings" alert.
    void showError(const QString& message);

    NotesWorkspaceModel& m_workspace;
    FilePanels& m_panels;
    Alerts& m_alerts;
};

}
