#pragma once

#include "platform/result.h"
#include "text_editor/model/session_snapshot.h"
#include "text_editor/model/session_writer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;
template <typename T>
class QFutureWatcher;

namespace qm {

class SettingsStore;

// Where the text editor's tabs are kept between runs: "previous-session.json",
// written one delay after the last change (on the writer's thread) or at once,
// and the previous run's snapshot as loaded at the start. Failures are
// printed (PrintedLines); the tab manager shows a failed load.
class SessionStore : public QObject {
    Q_OBJECT
public:
    // The settings key of the older session storage, read as a fallback.
    static inline const QString sessionStorageKey = QStringLiteral("previousSession");
    static inline const QString sessionFileName = QStringLiteral("previous-session.json");
    // Where a snapshot with unsaved edits that was never restored is kept
    // when a new run first replaces it (beside the session file).
    static inline const QString unrestoredSessionFileName = QStringLiteral("previous-session-unrestored.json");
    // Where a session file this run could not read is kept when the run first
    // replaces it, so the unsaved text of its readable tabs is not lost.
    static inline const QString unreadableSessionFileName = QStringLiteral("previous-session-unreadable.json");

    // A session file up to this size is read at once; a larger one (unsaved
    // texts of hundreds of megabytes) on another thread, so the window does
    // not wait for it.
    static constexpr qsizetype largestSessionReadAtOnce = 1 << 20;

    // `sessionFilePath` empty: "previous-session.json" in the application data
    // folder. `takeSnapshot` gives the tabs as they are now. Loads the
    // previous session (see largestSessionReadAtOnce).
    SessionStore(SettingsStore& settings, QString sessionFilePath, std::chrono::milliseconds saveDelay,
                 std::function<SessionSnapshot()> takeSnapshot, QObject* parent = nullptr);
    // Waits for the background writes.
    ~SessionStore() override;

    // The path of "previous-session.json"; fails when the application data
    // folder cannot be found.
    Result<QString> sessionFileURL() const;
    // Loaded once at the start; none when there was none or it was unreadable,
    // and while a large one is still being read.
    const std::optional<SessionSnapshot>& previousSession() const { return m_previousSession; }
    bool isLoadingPreviousSession() const { return m_loading != nullptr; }
    // Waits until a previous session being read on another thread is loaded.
    void waitForPreviousSession();
    // The printed line when the previous session could not be read.
    const QString& previousSessionFailure() const { return m_previousSessionFailure; }
    // The previous session was restored: its unsaved edits live on in this run.
    void setPreviousSessionRestored() { m_hasRestoredPreviousSession = true; }

    // Marks the snapshot out of date and (re)starts the delay before saving.
    void scheduleSessionSave();
    // A delayed save not yet run, or a background write whose result is not
    // yet known.
    bool hasPendingSessionSave() const;
    bool hasSessionStateChanged() const { return m_hasSessionStateChanged; }
    // Writes the snapshot when something changed since the last write, on
    // this thread, after any background write.
    void saveSessionNow();
    // What the delayed save runs: takes the snapshot here and writes it on
    // the writer's thread, so a large text does not stall typing.
    void saveSessionInBackground();
    // Waits for the background writes and takes their results.
    void waitForSessionWrites();

signals:
    // A previous session read on another thread is loaded (or failed).
    void previousSessionLoaded();

private:
    struct Loaded {
        std::optional<SessionSnapshot> snapshot;
        Error error;
    };
    static Loaded parse(const QByteArray& bytes);
    void loadPreviousSession();
    void takeLoaded(const Loaded& loaded);
    // The current tabs as a write; none (with the line printed) when the
    // session file has no place.
    std::optional<SessionWrite> sessionWrite();
    // What the first write of this run keeps aside, and where; none when
    // nothing needs keeping.
    std::optional<std::pair<QString, QByteArray>> sessionToKeepAside(const QString& sessionPath) const;
    void takeSessionWriteResults();
    void applySessionWriteResult(const SessionWriteResult& result);

    SettingsStore& m_settings;
    QString m_sessionFilePath;
    std::function<SessionSnapshot()> m_takeSnapshot;
    QTimer* m_sessionSaveWorkItem = nullptr;
    bool m_hasSessionStateChanged = false;
    // Counts the changes of the tabs; a write clears the flag above only
    // when no change followed its snapshot.
    quint64 m_sessionGeneration = 0;
    // The generation of the newest background write not yet reported.
    std::optional<quint64> m_pendingSessionWrite;
    std::optional<SessionSnapshot> m_previousSession;
    // The previous session file's bytes as loaded, kept aside before the
    // first write of this run replaces an unrestored snapshot with unsaved
    // edits, or one that could not be read.
    QByteArray m_previousSessionBytes;
    QString m_previousSessionFailure;
    bool m_hasRestoredPreviousSession = false;
    QFutureWatcher<Loaded>* m_loading = nullptr;

    // Last: destroyed first, so no write outlives the state above.
    std::unique_ptr<SessionWriter> m_sessionWriter;
};

}
