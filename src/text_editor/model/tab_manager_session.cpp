// The tabs' side of the session snapshot: the tabs as the snapshot keeps
// them, and the previous run's tabs restored once on request.
#include "text_editor/model/tab_manager.h"

#include "platform/bookmark.h"
#include "platform/printed_lines.h"
#include "text_editor/model/tab_file.h"
#include "text_editor/model/text_codec.h"

#include <algorithm>

namespace qm {

namespace {

SavedTab savedTab(const Tab& tab)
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

// A restored unedited tab whose file changed since the snapshot shows what is
// on disk, so a later save cannot overwrite newer text with older.
void rereadChangedFile(Tab& tab, const QByteArray& bytes, FileTimestamp date)
{
    // The tab's own encoding first, which may be one the user chose.
    TextFileEncoding encoding = tab.encoding;
    std::optional<QString> text = TextCodec::decode(bytes, encoding);
    if (!text) {
        encoding = TextCodec::detect(bytes);
        text = TextCodec::decode(bytes, encoding);
    }
    if (!text)
        return;
    tab.content = std::move(*text);
    tab.encoding = encoding;
    tab.hasBOM = beginsWithByteOrderMark(bytes, encoding);
    tab.fileModificationDate = date;
}

}

SessionSnapshot TabManager::snapshot() const
{
    SessionSnapshot snapshot;
    // Tab texts are shared, not copied: the writer's thread reads them while
    // this one goes on editing its own.
    for (const Tab& tab : std::as_const(m_tabs))
        snapshot.tabs.append(savedTab(tab));
    snapshot.selectedTabIndex = m_selectedTabIndex;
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
    const SessionSnapshot& previous = *m_session->previousSession();
    QList<Tab> restored;
    for (const SavedTab& saved : previous.tabs)
        restored.append(makeTab(saved));
    m_tabs = restored;
    m_tabsDirty = true;
    m_selectedTabIndex = std::clamp(previous.selectedTabIndex, 0, int(m_tabs.size()) - 1);
    setHasChangedThisLaunch();
    m_session->setPreviousSessionRestored();
    m_session->scheduleSessionSave();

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

    const Result<WholeFile> disk = TabFile::read(tab.filePath());
    tab.hasBOM = saved.hasBOM ? *saved.hasBOM : disk && beginsWithByteOrderMark(disk->bytes, tab.encoding);
    const std::optional<FileTimestamp> diskDate = disk ? disk->stableDate() : std::nullopt;
    if (!diskDate)
        return tab;
    const bool sameDate = saved.fileModificationDate
        && SessionSnapshot::sameStoredDate(*saved.fileModificationDate, *diskDate);
    if (sameDate) {
        // The snapshot keeps the date to a tenth of a microsecond; later
        // checks compare with the file's exact date.
        tab.fileModificationDate = diskDate;
    } else if (!tab.isEdited) {
        rereadChangedFile(tab, disk->bytes, *diskDate);
    }
    return tab;
}

}
