#include "shell/app_settings.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/alerts.h"
#include "platform/file_panels.h"

#include <QCoreApplication>

namespace qm {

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
    if (!folder)
        return;
    if (const Result<> changed = m_workspace.changeNotesFolder(*folder); !changed) {
        showError(QStringLiteral("Unable to change the Notes folder: ") + changed.error().description);
        return;
    }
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

void AppSettings::showWorkspaceMessage()
{
    if (!m_workspace.errorMessage().isEmpty())
        showError(m_workspace.errorMessage());
}

void AppSettings::showError(const QString& message)
{
    m_alerts.ask({QStringLiteral("Settings"), message, {{QStringLiteral("OK"), AlertRequest::Role::cancel}}});
}

}
