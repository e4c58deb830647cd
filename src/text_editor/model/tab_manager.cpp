#include "text_editor/model/tab_manager.h"

#include "platform/file_panels.h"
#include "platform/settings_store.h"

#include <QTimer>

QString TabManager::caseName(AutosaveError error)
{
    switch (error) {
    case AutosaveError::fileChangedOutsideApp: return QStringLiteral("fileChangedOutsideApp");
    case AutosaveError::modificationDateUnavailable: return QStringLiteral("modificationDateUnavailable");
    }
    Q_UNREACHABLE();
    return QString();
}

QString TabManager::description(AutosaveError error)
{
    switch (error) {
    case AutosaveError::fileChangedOutsideApp:
        return QStringLiteral("The file changed outside the app; autosave was skipped to avoid overwriting it.");
    case AutosaveError::modificationDateUnavailable: return QStringLiteral("The file modification date is unavailable.");
    }
    Q_UNREACHABLE();
    return QString();
}

TabManager::TabManager(SettingsStore& settings, FilePanels& panels, QObject* parent)
    : TabManager(settings, panels, Options{}, parent)
{
}

TabManager::TabManager(SettingsStore& settings, FilePanels& panels, const Options& options, QObject* parent)
    : QObject(parent), m_settings(settings), m_panels(panels), m_options(options)
{
    m_tabs.append(Tab::empty());
}

TabManager::~TabManager() = default;

void TabManager::setPendingCloseTabIndex(std::optional<int> index) { m_pendingCloseTabIndex = index; }
bool TabManager::canRestorePreviousSession() const { return false; }
std::optional<Tab> TabManager::currentTab() const
{
    if (m_selectedTabIndex < 0 || m_selectedTabIndex >= m_tabs.size())
        return std::nullopt;
    return m_tabs.at(m_selectedTabIndex);
}
std::optional<int> TabManager::indexOfTab(const QUuid& id) const
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).id == id)
            return i;
    return std::nullopt;
}
void TabManager::newTab() {}
void TabManager::openFile() {}
void TabManager::openFile(const QUrl&) {}
void TabManager::openFile(const QString&) {}
void TabManager::selectTab(int) {}
void TabManager::updateCurrentTabContent(const QString&) {}
void TabManager::requestCloseTab(int) {}
void TabManager::closeTab(int) {}
void TabManager::discardChangesAndCloseTab(int) {}
bool TabManager::saveTab(int) { return false; }
bool TabManager::saveTabAs(int) { return false; }
bool TabManager::saveCurrentTab(TextFileEncoding) { return false; }
void TabManager::reopenTab(const QUuid&, TextFileEncoding) {}
TextFileEncoding TabManager::detectEncoding(QByteArrayView) { return TextFileEncoding::utf8; }
std::optional<QString> TabManager::decode(QByteArrayView, TextFileEncoding) { return std::nullopt; }
QString TabManager::write(const Tab&, const QString&) { return QStringLiteral("not yet"); }
void TabManager::scheduleAutosave(const Tab&) {}
void TabManager::cancelAutosave(const QUuid&) {}
std::optional<FileTimestamp> TabManager::modificationDate(const QString& path, QString* error)
{
    return FileInfo::modificationTime(path, error);
}
void TabManager::refreshModificationDate(int, const QString&) {}
std::optional<QString> TabManager::sessionFileURL(QString*) const { return std::nullopt; }
void TabManager::scheduleSessionSave() {}
bool TabManager::hasPendingSessionSave() const { return false; }
void TabManager::saveSessionNow() {}
std::optional<TabManager::SessionSnapshot> TabManager::loadPreviousSession() { return std::nullopt; }
void TabManager::restorePreviousSession() {}
Tab TabManager::makeTab(const SavedTab&) { return Tab::empty(); }
void TabManager::autosave(const QUuid&) {}
void TabManager::setHasChangedThisLaunch() {}
TabManager::SavedTab TabManager::savedTab(const Tab&) const { return {}; }
bool TabManager::keepUnrestoredSession(const QString&, QString*) { return false; }
void TabManager::rereadIfChangedOnDisk(Tab&, const SavedTab&) {}
