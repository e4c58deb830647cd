/*
 * Tracks whether the tabs changed and turns a burst of changes into one delayed save: a timer
 * fires, the snapshot is taken on this thread, and a SessionWriter writes it and hands the result
 * back through a queued call. The constructor loads the previous run's session before any write
 * can replace it, and its raw bytes stay in memory so that a write can keep them aside. A
 * generation number ties changes to writes, so a change made while a write runs is not mistaken
 * for saved. Both ways of saving hold back until a previous session still being parsed is in.
 */
#include "text_editor/model/session_store.h"

#include "platform/printed_lines.h"
#include "platform/settings_store.h"
#include "platform/whole_file.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace qm {

SessionStore::SessionStore(SettingsStore& settings, QString sessionFilePath, std::chrono::milliseconds saveDelay,
                           std::function<SessionSnapshot()> takeSnapshot, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_sessionFilePath(std::move(sessionFilePath))
    , m_takeSnapshot(std::move(takeSnapshot))
{
    m_sessionSaveWorkItem = new QTimer(this);
    m_sessionSaveWorkItem->setSingleShot(true);
    m_sessionSaveWorkItem->setInterval(saveDelay);
    connect(m_sessionSaveWorkItem, &QTimer::timeout, this, &SessionStore::saveSessionInBackground);
    // Results are printed and applied on this thread; the call is dropped
    // when the store is gone.
    m_sessionWriter = std::make_unique<SessionWriter>([this] {
        QMetaObject::invokeMethod(this, &SessionStore::takeSessionWriteResults, Qt::QueuedConnection);
    });
    // A small session is taken right here, so its failure text is ready when the constructor
    // returns. Only the threaded load emits previousSessionLoaded(), by which time the owner can
    // be connected.
    loadPreviousSession();
}

SessionStore::~SessionStore()
{
    // Nothing is announced from here: the owner is going too.
    if (m_loading) {
        // The watcher is a child of this object and is deleted with it; the wait lets the parse
        // end first.
        m_loading->disconnect(this);
        m_loading->waitForFinished();
    }
    // This also takes the results, so a failed last write is still printed although the queued
    // call will no longer arrive.
    waitForSessionWrites();
}

Result<QString> SessionStore::sessionFileURL() const
{
    if (!m_sessionFilePath.isEmpty())
        return m_sessionFilePath;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return Error::system(QStringLiteral("The application data folder could not be found."));
    return folder + QLatin1Char('/') + sessionFileName;
}

// The tabs are not read here but when the timer fires, so a caller may schedule the save before it
// makes its change.
void SessionStore::scheduleSessionSave()
{
    m_hasSessionStateChanged = true;
    ++m_sessionGeneration;
    m_sessionSaveWorkItem->start(); // restarts the delay: a burst saves once
}

bool SessionStore::hasPendingSessionSave() const
{
    return m_sessionSaveWorkItem->isActive() || m_pendingSessionWrite.has_value();
}

std::optional<SessionWrite> SessionStore::sessionWrite()
{
    const Result<QString> path = sessionFileURL();
    if (!path) {
        PrintedLines::print(QStringLiteral("Error saving session: ") + path.error().description);
        return std::nullopt;
    }
    SessionWrite write;
    write.generation = m_sessionGeneration;
    write.snapshot = m_takeSnapshot();
    write.path = *path;
    // Every write carries these bytes while they need keeping, not just the first one: the writer
    // uses them until one of its writes has succeeded, so a failed attempt does not lose them.
    if (auto keep = sessionToKeepAside(*path)) {
        write.keptAsidePath = std::move(keep->first);
        write.keptAsideBytes = std::move(keep->second);
    }
    return write;
}

void SessionStore::saveSessionNow()
{
    // What the first write keeps aside depends on the previous session.
    waitForPreviousSession();
    // The write waiting behind the running one is older than what follows.
    m_sessionWriter->dropWaiting();
    waitForSessionWrites();
    // Checked only after the results are in, because the running write may have held the latest
    // state and cleared the flag. The timer may still be active; after a successful save it finds
    // the flag clear and writes nothing.
    if (!m_hasSessionStateChanged)
        return;
    if (std::optional<SessionWrite> write = sessionWrite())
        applySessionWriteResult(m_sessionWriter->writeNow(*write));
}

void SessionStore::saveSessionInBackground()
{
    if (!m_hasSessionStateChanged)
        return;
    // Tries again one delay later instead of blocking this thread until the parse ends.
    if (m_loading) {
        // What the first write keeps aside depends on the previous session.
        m_sessionSaveWorkItem->start();
        return;
    }
    std::optional<SessionWrite> write = sessionWrite();
    if (!write)
        return;
    m_pendingSessionWrite = write->generation;
    m_sessionWriter->submit(std::move(*write));
}

void SessionStore::waitForSessionWrites()
{
    m_sessionWriter->waitForDone();
    // Takes the results directly instead of waiting for the event loop; the queued call finds an
    // empty list later.
    takeSessionWriteResults();
    // A dropped write reports nothing.
    m_pendingSessionWrite.reset();
}

void SessionStore::takeSessionWriteResults()
{
    for (const SessionWriteResult& result : m_sessionWriter->takeResults()) {
        // With generation 5 running and 7 submitted, the result of 5 leaves the mark in place and
        // the result of 7 clears it.
        if (m_pendingSessionWrite && result.generation >= *m_pendingSessionWrite)
            m_pendingSessionWrite.reset();
        applySessionWriteResult(result);
    }
}

void SessionStore::applySessionWriteResult(const SessionWriteResult& result)
{
    if (!result.written) {
        // The flag stays set: the next save tries again.
        PrintedLines::print(QStringLiteral("Error saving session: ") + result.written.error().description);
        return;
    }
    // The older storage is removed only once a session file exists, so a failed write leaves it
    // readable for the next run.
    if (m_settings.contains(sessionStorageKey))
        m_settings.remove(sessionStorageKey);
    // If the snapshot was generation 4 and a change has since made it 5, the flag stays set and
    // the next save writes again.
    if (result.generation == m_sessionGeneration)
        m_hasSessionStateChanged = false;
}

// A snapshot of the previous run with unsaved edits that this run did not
// restore, or a session file this run could not read (its readable tabs may
// hold unsaved text): the first write of the run keeps it aside.
std::optional<std::pair<QString, QByteArray>> SessionStore::sessionToKeepAside(const QString& sessionPath) const
{
    if (m_previousSessionBytes.isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(sessionPath).absolutePath() + QLatin1Char('/');
    // Bytes without a snapshot mean that parsing failed. During a threaded load the two look the
    // same, so this must not run before the load is in.
    if (!m_previousSession)
        return std::pair(folder + unreadableSessionFileName, m_previousSessionBytes);
    if (m_hasRestoredPreviousSession)
        return std::nullopt;
    const auto& tabs = m_previousSession->tabs;
    if (std::none_of(tabs.cbegin(), tabs.cend(), [](const SavedTab& tab) { return tab.isEdited; }))
        return std::nullopt;
    return std::pair(folder + unrestoredSessionFileName, m_previousSessionBytes);
}

void SessionStore::loadPreviousSession()
{
    const Result<QString> path = sessionFileURL();
    if (!path) {
        takeLoaded({std::nullopt, path.error()});
        return;
    }
    QByteArray bytes;
    // The session file wins; the older setting is read only when there is no file.
    if (QFileInfo::exists(*path)) {
        Result<QByteArray> read = WholeFile::readBytes(*path);
        if (!read) {
            takeLoaded({std::nullopt, read.error()});
            return;
        }
        bytes = std::move(*read);
    } else if (m_settings.contains(sessionStorageKey)) {
        bytes = m_settings.value(sessionStorageKey).toByteArray();
    } else {
        return;
    }
    // Stored before parsing, so that bytes which turn out to be unreadable can still be kept
    // aside.
    m_previousSessionBytes = bytes;
    if (bytes.size() <= largestSessionReadAtOnce) {
        takeLoaded(parse(bytes));
        return;
    }
    m_loading = new QFutureWatcher<Loaded>(this);
    connect(m_loading, &QFutureWatcher<Loaded>::finished, this, [this] {
        // waitForPreviousSession() may already have taken the result.
        if (!m_loading)
            return;
        const Loaded loaded = m_loading->result();
        // Deleted later because this runs inside the watcher's own signal.
        m_loading->deleteLater();
        m_loading = nullptr;
        takeLoaded(loaded);
        emit previousSessionLoaded();
    });
    m_loading->setFuture(QtConcurrent::run([bytes] { return parse(bytes); }));
}

void SessionStore::waitForPreviousSession()
{
    if (!m_loading)
        return;
    m_loading->waitForFinished();
    const Loaded loaded = m_loading->result();
    // Deleting the watcher also drops its finished call, so the result is taken once. The pointer
    // is null before the signal goes out, so receivers see the load as ended.
    delete std::exchange(m_loading, nullptr);
    takeLoaded(loaded);
    emit previousSessionLoaded();
}

SessionStore::Loaded SessionStore::parse(const QByteArray& bytes)
{
    Result<SessionSnapshot> snapshot = SessionSnapshot::fromJson(bytes);
    if (!snapshot)
        return {std::nullopt, snapshot.error()};
    return {std::move(*snapshot), Error()};
}

void SessionStore::takeLoaded(const Loaded& loaded)
{
    m_previousSession = loaded.snapshot;
    if (loaded.snapshot)
        return;
    m_previousSessionFailure = QStringLiteral("Error restoring previous session: ") + loaded.error.description;
    PrintedLines::print(m_previousSessionFailure);
}

}
