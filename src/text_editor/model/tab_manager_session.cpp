// The tabs' side of the session snapshot: the tabs as the snapshot keeps
// them, and the previous run's tabs restored once on request.
#include "text_editor/model/tab_manager.h"

#include "platform/bookmark.h"
#include "platform/printed_lines.h"
#include "text_editor/model/tab_file.h"
#include "text_editor/model/text_codec.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// An unedited file's text is the file's own: the snapshot leaves it out, so
// a large file does not go into every session save, and the restore reads it
// back. A date is needed to tell later whether the file still holds it.
bool leavesTextInFile(const Tab& tab) { return !tab.isEdited && tab.hasFile() && tab.fileModificationDate; }

SavedTab savedTab(const Tab& tab)
{
    SavedTab saved;
    if (!leavesTextInFile(tab))
        saved.content = tab.content.toString();
    if (tab.hasFile()) {
        saved.fileURL = tab.fileURL.toString(QUrl::FullyEncoded);
        saved.fileBookmark = Bookmark::create(tab.filePath());
    }
    saved.fileModificationDate = tab.fileModificationDate;
    saved.isEdited = tab.isEdited;
    saved.encoding = tab.encoding;
    return saved;
}

// The tab's text as the file holds it now: in the tab's own encoding first,
// which may be one the user chose, then as detected.
bool readText(Tab& tab, const QByteArray& bytes, std::optional<FileTimestamp> date)
{
    TextFileEncoding encoding = tab.encoding;
    std::optional<QString> text = TextCodec::decode(bytes, encoding);
    if (!text) {
        encoding = TextCodec::detect(bytes);
        text = TextCodec::decode(bytes, encoding);
    }
    if (!text)
        return false;
    tab.content = std::move(*text);
    tab.encoding = encoding;
    tab.hasBOM = beginsWithByteOrderMark(bytes, encoding);
    tab.fileModificationDate = date;
    return true;
}

// A tab as the snapshot kept it, before its file is looked at; prints the
// bookmark's failures.
Tab tabFromSnapshot(const SavedTab& saved)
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
    if (!tab.hasFile())
        tab.hasBOM = saved.hasBOM.value_or(false);
    return tab;
}

// Checks a file tab against its file: its mark, its exact date, and for an
// unedited tab the text of a file that changed since the snapshot (so a later
// save cannot overwrite newer text with older) or that the snapshot left in
// the file. Fails, with the reason, when that text cannot be read. Runs on
// any thread.
Result<> checkAgainstFile(Tab& tab, const SavedTab& saved)
{
    const Result<WholeFile> disk = TabFile::read(tab.filePath());
    const bool textInFile = !tab.isEdited && saved.content.isEmpty();
    tab.hasBOM = saved.hasBOM ? *saved.hasBOM : disk && beginsWithByteOrderMark(disk->bytes, tab.encoding);
    if (!disk)
        return textInFile ? Result<>(disk.error()) : Result<>();
    const std::optional<FileTimestamp> diskDate = disk->stableDate();
    if (!diskDate) {
        // Without a date autosave stays off; the text is still the file's.
        if (textInFile && !readText(tab, disk->bytes, std::nullopt))
            return TabFile::unreadable(tab.filePath(), tab.encoding);
        return {};
    }
    const bool sameDate = saved.fileModificationDate
        && SessionSnapshot::sameStoredDate(*saved.fileModificationDate, *diskDate);
    if (sameDate) {
        // The snapshot keeps the date to a tenth of a microsecond; later
        // checks compare with the file's exact date.
        tab.fileModificationDate = diskDate;
    }
    if (!tab.isEdited && (textInFile || !sameDate) && !readText(tab, disk->bytes, *diskDate) && textInFile)
        return TabFile::unreadable(tab.filePath(), tab.encoding);
    return {};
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
    const QList<Tab> restored = makeTabs(previous.tabs);
    // The selected tab, or the one before it when its file could not be read.
    int selected = std::clamp(previous.selectedTabIndex, 0, int(previous.tabs.size()) - 1);
    QList<Tab> kept;
    kept.reserve(restored.size());
    int keptSelected = 0;
    for (int i = 0; i < restored.size(); ++i) {
        if (restored[i].id.isNull())
            continue;
        if (i <= selected)
            keptSelected = int(kept.size());
        kept.append(restored[i]);
    }
    if (kept.isEmpty())
        kept.append(Tab::empty());
    m_tabs = kept;
    m_tabsDirty = true;
    m_selectedTabIndex = std::clamp(keptSelected, 0, int(m_tabs.size()) - 1);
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

std::optional<Tab> TabManager::makeTab(const SavedTab& saved)
{
    const QList<Tab> tabs = makeTabs({saved});
    return tabs.first().id.isNull() ? std::nullopt : std::optional<Tab>(tabs.first());
}

QList<Tab> TabManager::makeTabs(const QList<SavedTab>& saved)
{
    std::vector<Tab> tabs;
    tabs.reserve(saved.size());
    std::vector<int> withFiles;
    for (int i = 0; i < saved.size(); ++i) {
        tabs.push_back(tabFromSnapshot(saved[i]));
        if (tabs.back().hasFile())
            withFiles.push_back(i);
    }
    // Thousands of tabs mean thousands of files to read: read them side by side.
    std::vector<Result<>> checks(saved.size());
    QtConcurrent::blockingMap(withFiles, [&](int i) { checks[size_t(i)] = checkAgainstFile(tabs[size_t(i)], saved[i]); });

    QList<Tab> result;
    result.reserve(saved.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (!checks[i]) {
            // An unedited tab whose text the snapshot left in a file that is
            // gone or unreadable has nothing to show.
            PrintedLines::print(QStringLiteral("Error opening file: ") + checks[i].error().description);
            if (tabs[i].hasSecurityScopedAccess)
                Bookmark::stopAccessing(tabs[i].filePath());
            tabs[i].id = QUuid();
        }
        result.append(std::move(tabs[i]));
    }
    return result;
}

}
