// The session snapshot: the tabs written to "previous-session.json" one
// second after a change and at quit, read back at the next start, and
// restored once on request.
#include "text_editor/model/tab_manager.h"

#include "platform/atomic_file.h"
#include "platform/bookmark.h"
#include "platform/printed_lines.h"
#include "platform/settings_store.h"
#include "text_editor/model/file_contents.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

// The snapshot holds unsaved text: only the user may read it.
constexpr mode_t kSessionFolderMode = 0700;
constexpr mode_t kSessionFileMode = 0600;

}

std::optional<QString> TabManager::sessionFileURL(QString* error) const
{
    if (!m_options.sessionFilePath.isEmpty())
        return m_options.sessionFilePath;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("The application data folder could not be found.");
        return std::nullopt;
    }
    return folder + QLatin1Char('/') + sessionFileName;
}

void TabManager::scheduleSessionSave()
{
    m_hasSessionStateChanged = true;
    m_sessionSaveWorkItem->start(); // restarts the delay: a burst saves once
}

bool TabManager::hasPendingSessionSave() const { return m_sessionSaveWorkItem->isActive(); }

TabManager::SavedTab TabManager::savedTab(const Tab& tab) const
{
    SavedTab saved;
    saved.content = tab.content;
    if (tab.hasFile()) {
        saved.fileURL = tab.fileURL.toString(QUrl::FullyEncoded);
        saved.fileBookmark = Bookmark::create(tab.filePath());
    }
    saved.fileModificationDate = tab.fileModificationDate;
    saved.isEdited = tab.isEdited;
    saved.encoding = tab.encoding;
    return saved;
}

void TabManager::saveSessionNow()
{
    if (!m_hasSessionStateChanged)
        return;
    SessionSnapshot snapshot;
    for (const Tab& tab : std::as_const(m_tabs))
        snapshot.tabs.append(savedTab(tab));
    snapshot.selectedTabIndex = m_selectedTabIndex;
    const QByteArray json = snapshot.toJson();

    auto fail = [](const QString& error) { PrintedLines::print(QStringLiteral("Error saving session: ") + error); };
    QString error;
    const std::optional<QString> path = sessionFileURL(&error);
    if (!path)
        return fail(error);
    error = AtomicFile::ensureFolder(QFileInfo(*path).absolutePath(), kSessionFolderMode);
    if (!error.isEmpty())
        return fail(error);
    if (!m_hasWrittenSessionThisLaunch && !keepUnrestoredSession(*path, &error))
        return fail(error);
    error = AtomicFile::write(*path, json, {kSessionFileMode});
    if (!error.isEmpty())
        return fail(error);

    m_hasWrittenSessionThisLaunch = true;
    if (m_settings.contains(sessionStorageKey))
        m_settings.remove(sessionStorageKey);
    m_hasSessionStateChanged = false;
}

// The previous run's unsaved text must not vanish before the user had a
// chance to restore it: the first write of a run that did not restore keeps
// such a snapshot beside the session file.
bool TabManager::keepUnrestoredSession(const QString& sessionPath, QString* error)
{
    if (m_hasRestoredPreviousSession || !m_previousSession || m_previousSessionBytes.isEmpty())
        return true;
    const auto& tabs = m_previousSession->tabs;
    if (std::none_of(tabs.cbegin(), tabs.cend(), [](const SavedTab& tab) { return tab.isEdited; }))
        return true;
    const QString keptPath = QFileInfo(sessionPath).absolutePath() + QLatin1Char('/') + unrestoredSessionFileName;
    *error = AtomicFile::write(keptPath, m_previousSessionBytes, {kSessionFileMode});
    return error->isEmpty();
}

std::optional<TabManager::SessionSnapshot> TabManager::loadPreviousSession()
{
    auto fail = [](const QString& error) -> std::optional<SessionSnapshot> {
        PrintedLines::print(QStringLiteral("Error restoring previous session: ") + error);
        return std::nullopt;
    };
    QString error;
    const std::optional<QString> path = sessionFileURL(&error);
    if (!path)
        return fail(error);

    QByteArray bytes;
    if (QFileInfo::exists(*path)) {
        std::optional<QByteArray> read = FileContents::readBytes(*path, &error);
        if (!read)
            return fail(error);
        bytes = std::move(*read);
    } else if (m_settings.contains(sessionStorageKey)) {
        bytes = m_settings.value(sessionStorageKey).toByteArray();
    } else {
        return std::nullopt;
    }
    std::optional<SessionSnapshot> snapshot = SessionSnapshot::fromJson(bytes, &error);
    if (!snapshot)
        return fail(error);
    m_previousSessionBytes = bytes;
    return snapshot;
}

void TabManager::restorePreviousSession()
{
    PublishScope scope(*this);
    if (!canRestorePreviousSession())
        return;
    for (const Tab& tab : std::as_const(m_tabs)) {
        cancelAutosave(tab.id);
        if (tab.hasSecurityScopedAccess && tab.hasFile())
            Bookmark::stopAccessing(tab.filePath());
    }
    QList<Tab> restored;
    for (const SavedTab& saved : std::as_const(m_previousSession->tabs))
        restored.append(makeTab(saved));
    m_tabs = restored;
    m_tabsDirty = true;
    m_selectedTabIndex = std::clamp(m_previousSession->selectedTabIndex, 0, int(m_tabs.size()) - 1);
    setHasChangedThisLaunch();
    m_hasRestoredPreviousSession = true;
    scheduleSessionSave();

    for (const Tab& tab : std::as_const(m_tabs)) {
        if (!tab.isEdited || !tab.hasFile())
            continue;
        if (!tab.fileModificationDate) {
            PrintedLines::print(
                QStringLiteral("Autosave disabled for %1: no saved modification date").arg(tab.fileName()));
        } else {
            scheduleAutosave(tab);
        }
    }
}

Tab TabManager::makeTab(const SavedTab& saved)
{
    Tab tab;
    tab.content = saved.content;
    tab.isEdited = saved.isEdited;
    tab.encoding = saved.encoding.value_or(TextFileEncoding::utf8);
    tab.fileModificationDate = saved.fileModificationDate;
    if (saved.fileURL) {
        const QUrl url(*saved.fileURL, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            tab.fileURL = url;
    }
    if (saved.fileBookmark) {
        if (const std::optional<QString> resolved = Bookmark::resolve(*saved.fileBookmark)) {
            tab.fileURL = QUrl::fromLocalFile(*resolved);
            tab.hasSecurityScopedAccess = Bookmark::startAccessing(*resolved);
        } else {
            PrintedLines::print(QStringLiteral("Error restoring security-scoped file access: ")
                                + QStringLiteral("The bookmark could not be resolved."));
        }
    }
    if (!tab.hasFile()) {
        tab.hasBOM = saved.hasBOM.value_or(false);
        return tab;
    }

    QString error;
    const std::optional<FileContents> disk = FileContents::read(tab.filePath(), &error);
    tab.hasBOM = saved.hasBOM ? *saved.hasBOM : disk && beginsWithByteOrderMark(disk->bytes, tab.encoding);
    if (!disk || !disk->stableDate)
        return tab;
    const bool sameDate = saved.fileModificationDate
        && SessionSnapshot::sameStoredDate(*saved.fileModificationDate, *disk->stableDate);
    if (sameDate) {
        // The snapshot keeps the date to a tenth of a microsecond; later
        // checks compare with the file's exact date.
        tab.fileModificationDate = disk->stableDate;
    } else if (!tab.isEdited) {
        // The file changed since the snapshot: show what is on disk, so a
        // later save cannot overwrite newer text with older.
        rereadIfChangedOnDisk(tab, disk->bytes, *disk->stableDate);
    }
    return tab;
}

void TabManager::rereadIfChangedOnDisk(Tab& tab, const QByteArray& bytes, FileTimestamp date)
{
    // The tab's own encoding first, which may be one the user chose.
    TextFileEncoding encoding = tab.encoding;
    std::optional<QString> text = decode(bytes, encoding);
    if (!text) {
        encoding = detectEncoding(bytes);
        text = decode(bytes, encoding);
    }
    if (!text)
        return;
    tab.content = std::move(*text);
    tab.encoding = encoding;
    tab.hasBOM = beginsWithByteOrderMark(bytes, encoding);
    tab.fileModificationDate = date;
}
