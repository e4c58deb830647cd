#pragma once

#include "platform/result.h"
#include "text_editor/model/session_snapshot.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace qm {

// One write of the session snapshot, taken on the main thread.
struct SessionWrite {
    // Grows with every change of the tabs: a write never replaces a newer one.
    quint64 generation = 0;
    SessionSnapshot snapshot;
    QString path;
    // The previous run's session file, to keep at `keptAsidePath` before
    // this run's first write replaces it; empty when nothing is kept.
    QByteArray keptAsideBytes;
    QString keptAsidePath;
};

struct SessionWriteResult {
    quint64 generation = 0;
    Result<> written;
};

// Serialises and writes session snapshots away from the main thread: one
// write at a time, in order, and of the writes waiting only the newest is
// kept, so a burst of saves costs one write after the running one.
class SessionWriter {
public:
    // `resultsReady` runs on the writer's thread after each background write;
    // takeResults() then returns its result.
    explicit SessionWriter(std::function<void()> resultsReady);
    // Waits for the running and the waiting write.
    ~SessionWriter();

    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    void submit(SessionWrite write);
    // Forgets the write waiting behind the running one.
    void dropWaiting();
    void waitForDone();
    // Writes on the calling thread, after the running write.
    SessionWriteResult writeNow(const SessionWrite& write);
    // The results of the background writes since the last call, in order.
    QList<SessionWriteResult> takeResults();

private:
    void writeWaiting();
    // Empty when `write` is older than the last one written.
    std::optional<SessionWriteResult> write(const SessionWrite& write);

    std::function<void()> m_resultsReady;

    QMutex m_queueMutex; // guards the three below
    std::optional<SessionWrite> m_waiting;
    bool m_isWriteQueued = false;
    QList<SessionWriteResult> m_results;

    QMutex m_writeMutex; // guards the two below; held for the whole write
    quint64 m_lastWrittenGeneration = 0;
    bool m_hasWritten = false;

    // Last: destroyed first, so its thread is done before the state goes.
    QThreadPool m_pool;
};

}
