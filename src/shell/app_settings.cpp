/*
 * Runs the settings actions as chains of steps: show a panel, hand its result to a handler, change
 * the workspace, and report a failure in an alert. An import is the longest chain. Its bytes wait
 * in m_pendingImportData while the questions about the folder and the replacement are asked, and
 * applyPendingImport() or a cancelled step clears them. Choosing another folder on the way passes
 * askToImport() as the completion, so that question comes only after the folder has changed.
 */
#include "shell/app_settings.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/alerts.h"
#include "platform/atomic_file.h"
#include "platform/file_panels.h"
#include "platform/whole_file.h"

#include <QCoreApplication>

namespace qm {

namespace {
const QStringList kJsonFiles = {QStringLiteral("JSON files (*.json)")};
}

const QString AppSettings::exportFileName = QStringLiteral("Quillmere-Notes-Settings.json");

AppSettings::AppSettings(NotesWorkspaceModel& workspace, FilePanels& panels, Alerts& alerts, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_panels(panels)
    , m_alerts(alerts)
{
}

QString AppSettings::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("Unknown") : version;
}

void AppSettings::chooseNotesFolder(const std::function<void()>& completion)
{
    FilePanelRequest request;
    request.title = QStringLiteral("Choose Notes Folder");
    request.prompt = QStringLiteral("Choose");
    request.directory = m_workspace.rootURL();
    handleFolderPanelResult(m_panels.chooseFolder(request), completion);
}

void AppSettings::handleFolderPanelResult(const std::optional<QString>& folder, const std::function<void()>& completion)
{
    if (!folder) {
        // Without a completion this is a plain folder change, which has no import to abandon.
        if (completion)
            m_pendingImportData.reset();
        return;
    }
    if (const Result<> changed = m_workspace.changeNotesFolder(*folder); !changed) {
        showError(QStringLiteral("Unable to change the Notes folder: ") + changed.error().description);
        return;
    }
    // The change itself succeeded, but the workspace may still hold a message; it is shown before
    // the completion asks anything further.
    showWorkspaceMessage();
    if (completion)
        completion();
}

void AppSettings::resetNotesFolder()
{
    if (const Result<> reset = m_workspace.resetNotesFolderToDefault(); !reset) {
        showError(QStringLiteral("Unable to reset the Notes folder: ") + reset.error().description);
        return;
    }
    showWorkspaceMessage();
}

void AppSettings::exportOrganization()
{
    // The document is made before the panel opens, so a failure is reported without first asking
    // for a file name, and what is saved is the organisation as it was at this point.
    const Result<QByteArray> document = m_workspace.organizationExportData();
    if (!document) {
        showError(QStringLiteral("Unable to export note organization: ") + document.error().description);
        return;
    }
    FilePanelRequest request;
    request.title = QStringLiteral("Export Notes settings");
    request.suggestedName = exportFileName;
    request.defaultSuffix = QStringLiteral("json");
    request.nameFilters = kJsonFiles;
    handleExportResult(*document, m_panels.chooseSaveLocation(request));
}

void AppSettings::handleExportResult(const QByteArray& document, const std::optional<QString>& path)
{
    if (!path)
        return;
    // Whole or not at all: an interrupted export leaves no half-written file under the chosen name.
    if (const Result<> written = AtomicFile::write(*path, document); !written)
        showError(QStringLiteral("Unable to export note organization: ") + written.error().description);
}

void AppSettings::importOrganization()
{
    FilePanelRequest request;
    request.title = QStringLiteral("Import Notes settings");
    request.nameFilters = kJsonFiles;
    handleImportResult(m_panels.chooseFileToOpen(request));
}

void AppSettings::handleImportResult(const std::optional<QString>& path)
{
    if (!path)
        return;
    const Result<QByteArray> bytes = WholeFile::readBytes(*path);
    if (!bytes) {
        showError(QStringLiteral("Unable to read note organization file: ") + bytes.error().description);
        return;
    }
    // Stored before any question, as applyPendingImport() takes the bytes from here and does
    // nothing without them.
    m_pendingImportData = *bytes;
    // The workspace decides whether there is a folder to name: with one the user is asked about it
    // first, without one the import question follows directly.
    if (const std::optional<QString> folder = m_workspace.exportedNotesFolder(*bytes))
        askToChooseExportedFolder(*folder);
    else
        askToImport();
}

void AppSettings::askToChooseExportedFolder(const QString& folder)
{
    const QString message = QStringLiteral("These settings were exported from \u201C") + folder
                            + QStringLiteral("\u201D. Choose that Notes folder, or apply them to the current one.");
    // The answer is the position of the button in this list: 0 chooses a folder, 1 keeps the
    // current one, and anything else cancels.
    const int answer = m_alerts.ask({QStringLiteral("Notes folder differs"), message,
                                     {{QStringLiteral("Choose Folder\u2026")},
                                      {QStringLiteral("Use Current Folder")},
                                      {QStringLiteral("Cancel"), AlertRequest::Role::cancel}}});
    // The completion runs inside chooseNotesFolder(), before it returns, so the bytes are still
    // pending when askToImport() needs them.
    if (answer == 0)
        chooseNotesFolder([this] { askToImport(); });
    else if (answer == 1)
        askToImport();
    else
        m_pendingImportData.reset();
}

void AppSettings::askToImport()
{
    const int answer = m_alerts.ask(
        {QStringLiteral("Import Notes settings?"),
         QStringLiteral("This replaces the current headings, order, and note assignments in the selected Notes "
                        "folder. Note files will not be changed."),
         {{QStringLiteral("Import"), AlertRequest::Role::destructive}, {QStringLiteral("Cancel"), AlertRequest::Role::cancel}}});
    if (answer == 0)
        applyPendingImport();
    else
        m_pendingImportData.reset();
}

void AppSettings::applyPendingImport()
{
    if (!m_pendingImportData)
        return;
    const Result<> imported = m_workspace.importOrganization(*m_pendingImportData);
    // Cleared whether or not the import worked, and before the alert, so no import counts as in
    // progress while the error is shown.
    m_pendingImportData.reset();
    if (!imported)
        showError(QStringLiteral("Unable to import note organization: ") + imported.error().description);
}

void AppSettings::showWorkspaceMessage()
{
    // An empty message means there is nothing to report.
    if (!m_workspace.errorMessage().isEmpty())
        showError(m_workspace.errorMessage());
}

void AppSettings::showError(const QString& message)
{
    m_alerts.ask({QStringLiteral("Settings"), message, {{QStringLiteral("OK"), AlertRequest::Role::cancel}}});
}

}
