/*
 * Holds the open tabs and carries out opening, editing, closing, saving and reopening them. An
 * operation changes the members inside a PublishScope; publishChanges() then compares them with
 * what recordBeforeOperation() noted and emits the signals. Changes also schedule a session save,
 * for which the SessionStore calls back for a snapshot. Panels and questions run their own event
 * loop, in which tabs can move or close, so the save methods remember a tab by its id and look it
 * up again afterwards.
 */
#include "text_editor/model/tab_manager.h"

#include "platform/alerts.h"
#include "platform/bookmark.h"
#include "platform/file_panels.h"
#include "platform/printed_lines.h"
#include "text_editor/model/tab_file.h"
#include "text_editor/model/tab_naming.h"
#include "text_editor/model/text_codec.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace qm {

// ---------------------------------------------------------------------------
// Lifecycle

TabManager::TabManager(SettingsStore& settings, FilePanels& panels, Alerts& alerts, QObject* parent)
    : TabManager(settings, panels, alerts, Options{}, parent)
{
}

TabManager::TabManager(SettingsStore& settings, FilePanels& panels, Alerts& alerts, const Options& options,
                       QObject* parent)
    : QObject(parent), m_panels(panels), m_alerts(alerts), m_options(options)
{
    // The callback first runs when a save is made, not during this construction, so it may capture
    // this before the first tab exists.
    m_session = std::make_unique<SessionStore>(settings, m_options.sessionFilePath, m_options.sessionSaveDelay,
                                               [this] { return snapshot(); });
    m_tabs.append(Tab::empty());
    // Shown once the window is up, as the first thing the run has to say.
    if (const QString& failure = m_session->previousSessionFailure(); !failure.isEmpty())
        QTimer::singleShot(0, this, [this, failure] { showFailure(failure); });
    // A large previous session arrives later; so may its failure.
    connect(m_session.get(), &SessionStore::previousSessionLoaded, this, [this] {
        if (const QString& failure = m_session->previousSessionFailure(); !failure.isEmpty())
            QTimer::singleShot(0, this, [this, failure] { showFailure(failure); });
        // Sent after a failure too, since the loading has ended either way.
        emit previousSessionChanged();
    });

    // Pending autosaves are not written at quit; the snapshot keeps the text.
    if (m_options.savesSessionAtQuit && QCoreApplication::instance()) {
        // The destructor saves once more, but after a successful save here it writes only what
        // changed in between.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_session.get(),
                &SessionStore::saveSessionNow);
    }
}

// The save belongs in the body, while the members still exist, because it calls back into
// snapshot().
TabManager::~TabManager()
{
    // Nothing may be lost at quit: the last state follows any running write.
    if (m_options.savesSessionAtQuit)
        m_session->saveSessionNow();
    else
        m_session->waitForSessionWrites();
}

// ---------------------------------------------------------------------------
// Published state

void TabManager::recordBeforeOperation()
{
    // A value that is changed and put back within one operation is not announced. The tabs have
    // only a flag instead of a copy, so a tab changed and changed back still counts.
    m_publishedSelectedTabIndex = m_selectedTabIndex;
    m_publishedPendingCloseTabIndex = m_pendingCloseTabIndex;
    m_publishedHasChangedThisLaunch = m_hasChangedThisLaunch;
    m_tabsDirty = false;
}

void TabManager::publishChanges()
{
    // The list is announced before the selection, so a receiver of the new index already knows the
    // tab it points to. A new tab beside three others gives tabsChanged() and then
    // selectedTabIndexChanged(3).
    if (std::exchange(m_tabsDirty, false))
        emit tabsChanged();
    if (m_selectedTabIndex != m_publishedSelectedTabIndex)
        emit selectedTabIndexChanged(m_selectedTabIndex);
    if (m_pendingCloseTabIndex != m_publishedPendingCloseTabIndex)
        emit pendingCloseTabIndexChanged();
    if (m_hasChangedThisLaunch != m_publishedHasChangedThisLaunch)
        emit hasChangedThisLaunchChanged(m_hasChangedThisLaunch);
}

void TabManager::setPendingCloseTabIndex(std::optional<int> index)
{
    PublishScope scope(*this);
    m_pendingCloseTabIndex = index;
}

bool TabManager::canRestorePreviousSession() const
{
    // None while a large previous session is still being parsed, so this can turn true later
    // without any action by the user.
    const std::optional<SessionSnapshot>& previous = m_session->previousSession();
    return previous && !previous->tabs.isEmpty() && !m_hasChangedThisLaunch;
}

std::optional<Tab> TabManager::currentTab() const
{
    if (m_selectedTabIndex < 0 || m_selectedTabIndex >= m_tabs.size())
        return std::nullopt;
    return m_tabs.at(m_selectedTabIndex);
}

std::optional<int> TabManager::indexOfTab(const QUuid& id) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

// Asking for the reference already counts as a change, so code that only reads uses m_tabs.at().
// The index must be valid, and the reference must not be used after a tab is added or removed.
Tab& TabManager::mutableTab(int index)
{
    m_tabsDirty = true;
    return m_tabs[index];
}

void TabManager::setHasChangedThisLaunch() { m_hasChangedThisLaunch = true; }

bool TabManager::isValidIndex(int index) const { return index >= 0 && index < m_tabs.size(); }

// ---------------------------------------------------------------------------
// Tab operations

void TabManager::newTab()
{
    PublishScope scope(*this);
    setHasChangedThisLaunch();
    m_session->scheduleSessionSave();
    m_tabs.append(Tab::empty());
    m_tabsDirty = true;
    m_selectedTabIndex = int(m_tabs.size()) - 1;
}

void TabManager::openFile()
{
    FilePanelRequest request;
    request.title = QStringLiteral("Open File");
    if (const std::optional<QString> path = m_panels.chooseFileToOpen(request))
        openFile(*path);
}

void TabManager::openFile(const QString& path)
{
    openFile(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TabManager::openFile(const QUrl& url)
{
    PublishScope scope(*this);
    if (!url.isLocalFile()) {
        reportFailure(QStringLiteral("Error opening dropped item: expected a file URL"));
        return;
    }
    const QString path = url.toLocalFile();
    // A file that is already open is selected and not read again, which keeps the unsaved edits of
    // its tab.
    const QString key = TabNaming::comparisonKey(path);
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).hasFile() && TabNaming::comparisonKey(m_tabs.at(i).filePath()) == key) {
            selectTab(i);
            return;
        }
    }

    // Access starts before the read. A failure below ends it; on success it passes to the tab, and
    // closeTab() ends it.
    const bool access = Bookmark::startAccessing(path);
    Result<WholeFile> file = TabFile::read(path);
    std::optional<QString> text;
    TextFileEncoding encoding = TextFileEncoding::utf8;
    Error error = file ? Error() : file.error();
    if (file) {
        TextCodec::Decoded decoded = TextCodec::detectAndDecode(file->bytes);
        encoding = decoded.encoding;
        text = std::move(decoded.text);
        if (!text)
            error = TabFile::unreadable(path, encoding);
    }
    // No text means that either the read or the decoding failed, and error holds the matching
    // message. No tab has been touched yet.
    if (!text) {
        if (access)
            Bookmark::stopAccessing(path);
        reportFailure(QStringLiteral("Error opening file: ") + error.description);
        return;
    }
    // The file still opens. Without a date there is nothing to compare its later state with.
    if (!file->stableDate()) {
        PrintedLines::print(QStringLiteral("Autosave disabled for %1: unable to establish a stable modification date")
                                .arg(QFileInfo(path).fileName()));
    }

    Tab tab;
    tab.content = std::move(*text);
    tab.fileURL = url;
    tab.hasSecurityScopedAccess = access;
    tab.encoding = encoding;
    tab.fileModificationDate = file->stableDate();
    // Needs the bytes, so it comes before they are released. TabFile::write() uses the flag to put
    // the mark back.
    tab.hasBOM = beginsWithByteOrderMark(file->bytes, encoding);
    file->bytes = QByteArray(); // the bytes of a big file are not needed any longer

    setHasChangedThisLaunch();
    m_session->scheduleSessionSave();

    // The selected tab is reused if it is pristine, otherwise the first pristine one, otherwise a
    // tab is appended. With a.txt selected at 0 and untouched tabs at 1 and 2, the file goes to 1.
    std::optional<int> target;
    if (isValidIndex(m_selectedTabIndex) && m_tabs.at(m_selectedTabIndex).isPristine())
        target = m_selectedTabIndex;
    else {
        const auto pristine = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [](const Tab& t) { return t.isPristine(); });
        if (pristine != m_tabs.cend())
            target = int(pristine - m_tabs.cbegin());
    }
    if (target) {
        // The whole tab is replaced, id included, so a lookup by the old id finds nothing.
        mutableTab(*target) = std::move(tab);
        m_selectedTabIndex = *target;
    } else {
        m_tabs.append(std::move(tab));
        m_tabsDirty = true;
        m_selectedTabIndex = int(m_tabs.size()) - 1;
    }
}

void TabManager::selectTab(int index)
{
    PublishScope scope(*this);
    if (!isValidIndex(index))
        return;
    // A new selection is worth a save but does not count as a change of this launch, so the
    // previous session can still be restored.
    if (index != m_selectedTabIndex)
        m_session->scheduleSessionSave();
    m_selectedTabIndex = index;
}

void TabManager::updateCurrentTabContent(const QString& text)
{
    PublishScope scope(*this);
    // Setting the same text again neither marks the tab edited nor restarts the save delay.
    if (!isValidIndex(m_selectedTabIndex) || m_tabs.at(m_selectedTabIndex).content == text)
        return;
    mutableTab(m_selectedTabIndex).content = text;
    currentTabTextChanged();
}

void TabManager::replaceInCurrentTab(qsizetype position, qsizetype removedLength, QStringView inserted)
{
    PublishScope scope(*this);
    if (!isValidIndex(m_selectedTabIndex))
        return;
    const TextBuffer& content = m_tabs.at(m_selectedTabIndex).content;
    Q_ASSERT(position >= 0 && removedLength >= 0 && position + removedLength <= content.size());
    // Where assertions are compiled out, a range outside the text is ignored. The range refers to
    // the text before the change: in "abcd", position 1, length 2 and "X" give "aXd".
    if (position < 0 || removedLength < 0 || position + removedLength > content.size())
        return;
    // Replacing a range with what it already holds is no edit.
    if (removedLength == inserted.size() && content.holdsAt(position, inserted))
        return;
    mutableTab(m_selectedTabIndex).content.replace(position, removedLength, inserted);
    currentTabTextChanged();
}

// The common end of both ways to edit: the caller has checked the selected index and already
// changed the text.
void TabManager::currentTabTextChanged()
{
    Tab& tab = mutableTab(m_selectedTabIndex);
    tab.isEdited = true;
    setHasChangedThisLaunch();
    m_session->scheduleSessionSave();
    scheduleAutosave(tab);
}

void TabManager::requestCloseTab(int index)
{
    PublishScope scope(*this);
    if (!isValidIndex(index))
        return;
    // An edited tab stays open here. The pending index is announced, and the close waits for a
    // later call such as discardChangesAndCloseTab().
    if (m_tabs.at(index).isEdited)
        m_pendingCloseTabIndex = index;
    else
        closeTab(index);
}

void TabManager::discardChangesAndCloseTab(int index)
{
    PublishScope scope(*this);
    if (!isValidIndex(index))
        return;
    mutableTab(index).isEdited = false;
    closeTab(index);
}

void TabManager::closeTab(int index)
{
    PublishScope scope(*this);
    Q_ASSERT(isValidIndex(index));
    if (!isValidIndex(index))
        return;
    // An index kept across the removal could point to another tab.
    m_pendingCloseTabIndex.reset();
    m_session->scheduleSessionSave();
    // This reference ends with the removal below, so the id and path are used before it.
    const Tab& tab = m_tabs.at(index);
    cancelAutosave(tab.id);
    if (tab.hasSecurityScopedAccess && tab.hasFile())
        Bookmark::stopAccessing(tab.filePath());
    m_tabsDirty = true;
    // The last tab is replaced by a fresh empty one, so the selection still has a tab to point to.
    if (m_tabs.size() == 1) {
        m_tabs[0] = Tab::empty();
        m_selectedTabIndex = 0;
        return;
    }
    // With tab 2 of four selected, closing 2 or 0 selects index 1, and closing 3 leaves 2. Closing
    // 0 while it is selected stays at 0.
    m_tabs.removeAt(index);
    // Closing the selected tab selects the one before it; closing one before
    // the selected tab keeps the same tab selected.
    if (m_selectedTabIndex >= index)
        m_selectedTabIndex = std::max(0, m_selectedTabIndex - 1);
}

// True only when the file was written; a cancelled question or a failure gives false and leaves
// the tab edited if it was.
bool TabManager::saveTab(int index)
{
    if (!isValidIndex(index))
        return false;
    if (!m_tabs.at(index).hasFile())
        return saveTabAs(index);

    // The question runs its own event loop: the tab is found again after it.
    const QUuid id = m_tabs.at(index).id;
    const QString path = m_tabs.at(index).filePath();
    if (!confirmOverwritingOutsideChanges(m_tabs.at(index), path))
        return false;
    // Opened after the question, so that the operation does not span its event loop.
    PublishScope scope(*this);
    const std::optional<int> current = indexOfTab(id);
    // The answer was about this tab and this path; if the tab was closed or moved to another file
    // meanwhile, it no longer applies.
    if (!current || m_tabs.at(*current).filePath() != path)
        return false;
    if (const Result<> written = TabFile::write(m_tabs.at(*current), path); !written) {
        reportFailure(QStringLiteral("Error saving file: ") + written.error().description);
        return false;
    }
    mutableTab(*current).isEdited = false;
    // The write itself changed the file's date. With the old one kept, the next save would blame
    // another program.
    refreshModificationDate(*current, path);
    cancelAutosave(id);
    m_session->scheduleSessionSave();
    return true;
}

bool TabManager::confirmOverwritingOutsideChanges(const Tab& tab, const QString& path)
{
    // The known date belongs to the tab's own file, so a save to another path, or a tab without a
    // date, has nothing to compare.
    if (!tab.fileModificationDate || !tab.hasFile()
        || TabNaming::comparisonKey(tab.filePath()) != TabNaming::comparisonKey(path))
        return true;
    const Result<FileTimestamp> current = FileInfo::modificationTime(path);
    // A date that cannot be read, as for a deleted file, does not stop the save. Any difference
    // counts, so an older file put in its place also raises the question.
    if (!current || *current == *tab.fileModificationDate)
        return true;
    AlertRequest question;
    question.title = QStringLiteral("“%1” was changed by another program since it was opened. Save anyway?")
                         .arg(tab.fileName());
    question.buttons = {{QStringLiteral("Save Anyway"), AlertRequest::Role::destructive},
                        {QStringLiteral("Cancel"), AlertRequest::Role::cancel}};
    // Button 0 is "Save Anyway"; every other answer counts as a refusal.
    return m_alerts.ask(question) == 0;
}

void TabManager::reportFailure(const QString& line)
{
    PrintedLines::print(line);
    // Not inside the operation: an alert runs its own event loop.
    QTimer::singleShot(0, this, [this, line] { showFailure(line); });
}

void TabManager::showFailure(const QString& line)
{
    m_alerts.ask({line, QString(), {{QStringLiteral("OK"), AlertRequest::Role::cancel}}});
}

bool TabManager::saveTabAs(int index)
{
    if (!isValidIndex(index))
        return false;
    const QUuid id = m_tabs.at(index).id;

    // The panel runs its own event loop: nothing may be held across it.
    FilePanelRequest request;
    request.title = QStringLiteral("Save File");
    request.nameFieldLabel = QStringLiteral("File name:");
    request.suggestedName = TabNaming::suggestedSaveName(m_tabs.at(index));
    const std::optional<QString> chosen = m_panels.chooseSaveLocation(request);
    if (!chosen)
        return false;

    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (const std::optional<int> current = indexOfTab(id);
        !current || !confirmOverwritingOutsideChanges(m_tabs.at(*current), path))
        return false;
    PublishScope scope(*this);
    // Looked up once more because the question above may have run an event loop too.
    const std::optional<int> current = indexOfTab(id);
    if (!current)
        return false;
    // The new path's access starts before the write, and the old one's ends only after it
    // succeeded, so a failed save leaves the tab with its old file.
    const bool access = Bookmark::startAccessing(path);
    if (const Result<> written = TabFile::write(m_tabs.at(*current), path); !written) {
        if (access)
            Bookmark::stopAccessing(path);
        reportFailure(QStringLiteral("Error saving file: ") + written.error().description);
        return false;
    }
    Tab& tab = mutableTab(*current);
    // Must come before fileURL changes, since filePath() is derived from it.
    if (tab.hasSecurityScopedAccess && tab.hasFile())
        Bookmark::stopAccessing(tab.filePath());
    tab.fileURL = QUrl::fromLocalFile(path);
    tab.isEdited = false;
    tab.hasSecurityScopedAccess = access;
    refreshModificationDate(*current, path);
    cancelAutosave(id);
    m_session->scheduleSessionSave();
    return true;
}

bool TabManager::saveCurrentTab(TextFileEncoding encoding)
{
    if (!isValidIndex(m_selectedTabIndex))
        return false;
    {
        PublishScope scope(*this);
        Tab& tab = mutableTab(m_selectedTabIndex);
        tab.encoding = encoding;
        // An encoding without a mark cannot keep the flag; for the others the tab's earlier choice
        // stands.
        if (byteOrderMark(encoding).isEmpty())
            tab.hasBOM = false;
        // Marked edited until saveTab() succeeds, so a cancelled or failed save still shows the
        // new encoding as unsaved.
        tab.isEdited = true;
        setHasChangedThisLaunch();
        m_session->scheduleSessionSave();
    }
    // Called outside the block above, whose scope has ended, because saving may ask a question or
    // show a panel.
    return saveTab(m_selectedTabIndex);
}

// Reads the file again and decodes it with the given encoding. Success replaces the tab's text and
// drops its unsaved edits; on failure the tab keeps its text, encoding and edits.
void TabManager::reopenTab(const QUuid& id, TextFileEncoding encoding)
{
    PublishScope scope(*this);
    const std::optional<int> index = indexOfTab(id);
    if (!index || !m_tabs.at(*index).hasFile())
        return;
    const QString path = m_tabs.at(*index).filePath();
    const bool access = Bookmark::startAccessing(path);

    const Result<WholeFile> file = TabFile::read(path);
    std::optional<QString> text;
    Error error = file ? Error() : file.error();
    if (file) {
        text = TextCodec::decode(file->bytes, encoding);
        if (!text)
            error = TabFile::unreadable(path, encoding);
    }
    if (text) {
        Tab& tab = mutableTab(*index);
        tab.content = std::move(*text);
        tab.encoding = encoding;
        tab.hasBOM = beginsWithByteOrderMark(file->bytes, encoding);
        tab.isEdited = false;
        tab.fileModificationDate = file->stableDate();
        // A pending autosave was meant for the edits that have just been replaced.
        cancelAutosave(id);
        setHasChangedThisLaunch();
        m_session->scheduleSessionSave();
    } else {
        reportFailure(QStringLiteral("Error reopening file with %1: %2").arg(displayName(encoding), error.description));
    }
    // Ends only the access started for this read; the tab's own access flag is left as it was.
    if (access)
        Bookmark::stopAccessing(path);
}

}
