#pragma once

#include "text_editor/model/text_counts.h"

#include <QObject>
#include <QStringView>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace qm {

// Keeps the counts of one text as it is edited. A short text is counted at
// once; a long one in slices while the event loop is idle, after a pause, so
// no other thread has to hold on to the text (an edit would then copy it
// whole). From then on each edit updates the counts from the text around it.
class TextCountKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype largestTextCountedAtOnce = 64 * 1024;
    static constexpr auto defaultCountDelay = std::chrono::milliseconds(300);

    // `text` gives the text as it is now.
    explicit TextCountKeeper(std::function<QStringView()> text, QObject* parent = nullptr);

    // None while a long text is still being counted.
    const std::optional<TextCounts>& counts() const { return m_counts; }
    void setCountDelay(std::chrono::milliseconds delay);
    // At most this many units a slice (tests take small steps); otherwise a
    // slice ends after a few milliseconds.
    void setSliceSize(qsizetype units) { m_sliceUnits = units; }

    // The text is another one: counts it from the start.
    void textReplaced();
    // Call before an edit is made, with the text as it is then from
    // `beforeStart` on, which is at most TextCounts::contextStart(position).
    void textEdited(QStringView before, qsizetype beforeStart, qsizetype position, qsizetype removed,
                    QStringView inserted);
    // Counts the rest at once (tests and benchmarks).
    void finish();

signals:
    void countsChanged();

private:
    void countSlice(bool untilDone);
    void restart();

    std::function<QStringView()> m_text;
    std::optional<TextCounts> m_counts;
    // While counting: the counts of the units before the frontier, a count
    // boundary.
    TextCounts m_counted;
    qsizetype m_frontier = 0;
    qsizetype m_sliceUnits = -1;
    QTimer* m_slices;
    std::chrono::milliseconds m_countDelay = defaultCountDelay;
};

}
