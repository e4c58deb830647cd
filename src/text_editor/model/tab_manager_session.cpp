// The session snapshot: the tabs written to "previous-session.json" one
// second after a change and at quit, read back at the next start, and
// restored once on request.
#include "text_editor/model/tab_manager.h"

#include "platform/bookmark.h"
#include "platform/printed_lines.h"
#include "platform/settings_store.h"
#include "text_editor/model/file_contents.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace qm {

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
    ++m_sessionGeneration;
    m_sessionSaveWorkItem->start(); // restarts the delay: a burst saves once
}

bool TabManager::hasPendingSessionSave() const
{
    return m_sessionSaveWorkItem->isActive() || m_pendingSessionWrite.has_value();
}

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

std::optional<SessionWrite> TabManager::sessionWrite()
{
    QString error;
    const std::optional<QString> path = sessionFileURL(&error);
    if (!path) {
        PrintedLines::print(QStringLiteral("Error saving session: ") + error);
        return std::nullopt;
    }
    SessionWrite write;
    write.generation = m_sessionGeneration;
    // Tab texts are shared, not copied: the writer's thread reads them while
    // this one goes on editing its own.
    for (const Tab& tab : std::as_const(m_tabs))
        write.snapshot.tabs.append(savedTab(tab));
    write.snapshot.selectedTabIndex = m_selectedTabIndex;
    write.path = *path;
    write.unrestoredBytes = unrestoredSessionToKeep();
    if (!write.unrestoredBytes.isEmpty())
        write.unrestoredPath = QFileInfo(*path).absolutePath() + QLatin1Char('/') + unrestoredSessionFileName;
    return write;
}

void TabManager::saveSessionNow()
{
    // The write waiting behind the running one is older than what follows.
    m_sessionWriter->dropWaiting();
    waitForSessionWrites();
    if (!m_hasSessionStateChanged)
        return;
    if (std::optional<SessionWrite> write = sessionWrite())
        applySessionWriteResult(m_sessionWriter->writeNow(*write));
}

void TabManager::saveSessionInBackground()
{
    if (!m_hasSessionStateChanged)
        return;
    std::optional<SessionWrite> write = sessionWrite();
    if (!write)
        return;
    m_pendingSessionWrite = write->generation;
    m_sessionWriter->submit(std::move(*write));
}

void TabManager::waitForSessionWrites()
{
    m_sessionWriter->waitForDone();
    takeSessionWriteResults();
    // A dropped write reports nothing.
    m_pendingSessionWrite.reset();
}

void TabManager::takeSessionWriteResults()
{
    for (const SessionWriteResult& result : m_sessionWriter->takeResults()) {
        if (m_pendingSessionWrite && result.generation >= *m_pendingSessionWrite)
            m_pendingSessionWrite.reset();
        applySessionWriteResult(result);
    }
}

void TabManager::applySessionWriteResult(const SessionWriteResult& result)
{
    if (!result.error.isEmpty()) {
        // The flag stays set: the next save tries again.
        PrintedLines::print(QStringLiteral("Error saving session: ") + result.error);
        return;
    }
    if (m_settings.contains(sessionStorageKey))
        m_settings.remove(sessionStorageKey);
    if (result.generation == m_sessionGeneration)
        m_hasSessionStateChanged = false;
}

// A snapshot of the previous run with unsaved edits that this run did not
// restore: the first write of the run keeps it aside.
QByteArray TabManager::unrestoredSessionToKeep() const
{
    if (m_hasRestoredPreviousSession || !m_previousSession)
        return QByteArray();
    const auto& tabs = m_previousSession->tabs;
    if (std::none_of(tabs.cbegin(), tabs.cend(), [](const SavedTab& tab) { return tab.isEdited; }))
        return QByteArray();
    return m_previousSessionBytes;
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

}
