#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

class Alerts;
class FilePanels;
class NotesWorkspaceModel;

// What the settings window does beyond its controls: it changes and resets
// the notes folder, and exports and imports the notes organisation (headings,
// assignments, order) as a JSON file, with the panels, the questions of an
// import and the "Settings" alert for failures. Main thread only.
class AppSettings : public QObject {
    Q_OBJECT
public:
    AppSettings(NotesWorkspaceModel& workspace, FilePanels& panels, Alerts& alerts, QObject* parent = nullptr);

    // The application's version, or "Unknown" when it has none.
    static QString appVersion();

    // Shows the folder panel and changes the notes folder to the chosen one.
    // `completion` runs only after a successful change; with one, a cancelled
    // panel abandons the import that asked for it.
    void chooseNotesFolder(const std::function<void()>& completion = {});
    void resetNotesFolder();

    // Writes the organisation to a file the user chooses.
    void exportOrganization();
    // Reads a file the user chooses and, once confirmed, imports it into the
    // current notes folder; when it was exported from another folder, first
    // offers to choose that folder.
    void importOrganization();
    // The chosen file's bytes while an import is in progress.
    const std::optional<QByteArray>& pendingImportData() const { return m_pendingImportData; }

    static const QString exportFileName;

private:
    void handleFolderPanelResult(const std::optional<QString>& folder, const std::function<void()>& completion);
    void handleExportResult(const QByteArray& document, const std::optional<QString>& path);
    void handleImportResult(const std::optional<QString>& path);
    // "Notes folder differs", naming the folder the file was exported from.
    void askToChooseExportedFolder(const QString& folder);
    // "Import Notes settings?"
    void askToImport();
    void applyPendingImport();
    // After a successful change or reset: a problem loading the folder is shown too.
    void showWorkspaceMessage();
    // The "Settings" alert.
    void showError(const QString& message);

    NotesWorkspaceModel& m_workspace;
    FilePanels& m_panels;
    Alerts& m_alerts;
    std::optional<QByteArray> m_pendingImportData;
};

}
