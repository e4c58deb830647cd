/*
 * Runs word and character counts on a pool thread and publishes the newest result on this object's
 * side. Each update raises the generation and stores a way to get the text; the timer or an
 * immediate call then starts the count, which carries the generation it began with. When it
 * finishes, that number decides whether the result is kept.
 */
#include "notes/document/note_text_statistics_model.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

namespace qm {

NoteTextStatisticsModel::NoteTextStatisticsModel(QObject* parent)
    : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(defaultDelay);
    connect(&m_delay, &QTimer::timeout, this, &NoteTextStatisticsModel::startCount);
}

void NoteTextStatisticsModel::update(const QString& text, bool immediately)
{
    ++m_generation;
    m_delay.stop();
    // Wrapped in a function so both kinds of update leave the same pending state.
    m_pendingText = [text] { return text; };
    m_isUpdating = true;
    if (immediately)
        startCount();
    else
        m_delay.start();
}

void NoteTextStatisticsModel::updateAfterDelay(std::function<QString()> readText)
{
    ++m_generation;
    m_pendingText = std::move(readText);
    m_isUpdating = true;
    // Starting a running timer restarts it, so steady typing keeps pushing the count back.
    m_delay.start();
}

void NoteTextStatisticsModel::startCount()
{
    if (!m_pendingText)
        return;
    const quint64 generation = m_generation;
    auto* watcher = new QFutureWatcher<NoteTextStatistics>(this);
    connect(watcher, &QFutureWatcher<NoteTextStatistics>::finished, this, [this, watcher, generation] {
        publish(generation, watcher->result());
        watcher->deleteLater();
    });
    // The background count owns its copy of the text; a superseded count runs
    // to its end and its result is dropped.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &NoteTextStatistics::count,
                                         std::exchange(m_pendingText, nullptr)()));
}

void NoteTextStatisticsModel::publish(quint64 generation, const NoteTextStatistics& result)
{
    if (generation != m_generation)
        return;
    // Cleared even when the figures are unchanged and no signal follows.
    m_isUpdating = false;
    if (result == m_statistics)
        return;
    m_statistics = result;
    emit statisticsChanged(m_statistics);
}

}
