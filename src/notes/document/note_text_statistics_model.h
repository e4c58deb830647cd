#pragma once

#include "notes/document/note_text_statistics.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace qm {

// The word and character counts shown for the open note. Counting runs off
// the main thread after a pause in typing; only the latest request publishes,
// and only when its result differs from what is shown.
class NoteTextStatisticsModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDelay{300};

    explicit NoteTextStatisticsModel(QObject* parent = nullptr);

    const NoteTextStatistics& statistics() const { return m_statistics; }

    // Schedules a recount of `text`, replacing any update still in progress.
    // Without `immediately` the count waits for the delay first.
    void update(const QString& text, bool immediately);
    // The same for a text that changes on every keystroke: `readText` is
    // asked for it once the delay has passed, and only then.
    void updateAfterDelay(std::function<QString()> readText);

    // Whether an update is waiting or counting.
    bool isUpdating() const { return m_isUpdating; }

    void setDelay(std::chrono::milliseconds delay) { m_delay.setInterval(delay); }

signals:
    void statisticsChanged(const NoteTextStatistics& statistics);

private:
    void startCount();
    void publish(quint64 generation, const NoteTextStatistics& result);

    NoteTextStatistics m_statistics;
    QTimer m_delay;
    std::function<QString()> m_pendingText;
    // Bumped by every update; a count whose generation is no longer current is dropped.
    quint64 m_generation = 0;
    bool m_isUpdating = false;
};

}
