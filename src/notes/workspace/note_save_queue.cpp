/*
 * Runs writes on a pool of one thread and tracks the one in flight by m_watcher, which start sets
 * and either finish or written takes, so each outcome is handed out at most once.
 */
#include "notes/workspace/note_save_queue.h"

#include <QtConcurrent>

namespace qm {

NoteSaveQueue::NoteSaveQueue(WriteFunction write, QObject* parent)
    : QObject(parent)
    , m_write(std::move(write))
{
    m_thread.setMaxThreadCount(1);
}

NoteSaveQueue::~NoteSaveQueue()
{
    // Disconnected first, so that no outcome is delivered to a queue being destroyed.
    if (m_watcher)
        m_watcher->disconnect(this);
    m_thread.waitForDone();
}

void NoteSaveQueue::start(Write write)
{
    Q_ASSERT(!isWriting());
    m_watcher = std::make_unique<QFutureWatcher<Outcome>>();
    connect(m_watcher.get(), &QFutureWatcher<Outcome>::finished, this, &NoteSaveQueue::written);
    // The lambda owns copies of the function and the write, so the worker thread does not touch
    // the queue's members.
    m_watcher->setFuture(QtConcurrent::run(&m_thread, [writeFile = m_write, write = std::move(write)] {
        Outcome outcome{write};
        outcome.date = writeFile(write);
        return outcome;
    }));
}

std::optional<NoteSaveQueue::Outcome> NoteSaveQueue::finish()
{
    if (!m_watcher)
        return std::nullopt;
    const std::unique_ptr<QFutureWatcher<Outcome>> watcher = std::move(m_watcher);
    watcher->disconnect(this);
    watcher->waitForFinished();
    return watcher->result();
}

void NoteSaveQueue::written()
{
    if (!m_watcher)
        return;
    // Taken before the outcome is handed on: the receiver may start the next write.
    QFutureWatcher<Outcome>* watcher = m_watcher.release();
    // The watcher is still emitting its signal here, so it must not be deleted at once.
    watcher->deleteLater();
    const Outcome outcome = watcher->result();
    if (onWritten)
        onWritten(outcome);
}

}
