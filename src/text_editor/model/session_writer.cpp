#include "text_editor/model/session_writer.h"

#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace qm {

namespace {

// The snapshot holds unsaved text: only the user may read it.
constexpr mode_t kSessionFolderMode = 0700;
constexpr mode_t kSessionFileMode = 0600;

}

SessionWriter::SessionWriter(std::function<void()> resultsReady) : m_resultsReady(std::move(resultsReady))
{
    // One thread: writes run in the order they were queued.
    m_pool.setMaxThreadCount(1);
}

SessionWriter::~SessionWriter() { waitForDone(); }

void SessionWriter::submit(SessionWrite write)
{
    QMutexLocker lock(&m_queueMutex);
    m_waiting = std::move(write);
    if (std::exchange(m_isWriteQueued, true))
        return; // the queued task will take the newest
    m_pool.start([this] { writeWaiting(); });
}

void SessionWriter::dropWaiting()
{
    QMutexLocker lock(&m_queueMutex);
    m_waiting.reset();
}

void SessionWriter::waitForDone() { m_pool.waitForDone(); }

void SessionWriter::writeWaiting()
{
    std::optional<SessionWrite> next;
    {
        QMutexLocker lock(&m_queueMutex);
        next = std::exchange(m_waiting, std::nullopt);
        m_isWriteQueued = false;
    }
    if (!next)
        return;
    const std::optional<SessionWriteResult> result = write(*next);
    next.reset(); // the snapshot may hold the last reference to a large text
    if (!result)
        return;
    {
        QMutexLocker lock(&m_queueMutex);
        m_results.append(*result);
    }
    m_resultsReady();
}

SessionWriteResult SessionWriter::writeNow(const SessionWrite& write)
{
    return this->write(write).value_or(SessionWriteResult{write.generation, {}});
}

QList<SessionWriteResult> SessionWriter::takeResults()
{
    QMutexLocker lock(&m_queueMutex);
    return std::exchange(m_results, {});
}

std::optional<SessionWriteResult> SessionWriter::write(const SessionWrite& write)
{
    QMutexLocker lock(&m_writeMutex);
    if (write.generation < m_lastWrittenGeneration)
        return std::nullopt;
    SessionWriteResult result{write.generation, {}};
    result.written = AtomicFile::ensureFolder(QFileInfo(write.path).absolutePath(), kSessionFolderMode);
    if (!result.written)
        return result;
    // The previous run's unsaved text must not vanish before the user had a
    // chance to restore it: the first write of a run keeps it aside.
    if (!m_hasWritten && !write.keptAsideBytes.isEmpty()) {
        result.written = AtomicFile::write(write.keptAsidePath, write.keptAsideBytes, {.mode = kSessionFileMode});
        if (!result.written)
            return result;
    }
    result.written = AtomicFile::write(write.path, write.snapshot.toJson(), {.mode = kSessionFileMode});
    if (result.written) {
        m_hasWritten = true;
        m_lastWrittenGeneration = write.generation;
    }
    return result;
}

}
