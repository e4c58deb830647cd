/*
 * Keeps the word and character counts of a text current: a short text is counted on the spot, a
 * longer one piece by piece from a single-shot timer. While that runs, m_counts is empty and
 * m_counted holds the totals of the units before m_frontier; once the frontier reaches the end,
 * they become m_counts and countsChanged() goes out. An edit adjusts whichever totals it touches,
 * or restarts the count when no usable boundaries lie around it.
 */
#include "text_editor/model/text_count_keeper.h"

#include "platform/unicode_text.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qm {

namespace {
// One slice of counting while idle, in pieces of about this many units.
constexpr std::chrono::milliseconds kSliceTime(8);
constexpr qsizetype kPieceUnits = 256 * 1024;
}

// Starts with the zero counts of an empty text and does not read the text, so one already there
// needs textReplaced().
TextCountKeeper::TextCountKeeper(std::function<QStringView()> text, QObject* parent)
    : QObject(parent)
    , m_text(std::move(text))
    , m_counts(TextCounts{})
    , m_slices(new QTimer(this))
{
    m_slices->setSingleShot(true);
    connect(m_slices, &QTimer::timeout, this, [this] { countSlice(false); });
}

void TextCountKeeper::setCountDelay(std::chrono::milliseconds delay) { m_countDelay = delay; }

void TextCountKeeper::textReplaced()
{
    const QStringView text = m_text();
    if (text.size() <= largestTextCountedAtOnce) {
        // A slice still pending for an earlier long text would otherwise run after these counts
        // are in.
        m_slices->stop();
        m_counts = TextCounts::of(text);
        emit countsChanged();
        return;
    }
    restart();
}

void TextCountKeeper::restart()
{
    m_counts.reset();
    m_counted = TextCounts{};
    m_frontier = 0;
    // Starting a running timer begins its wait anew, so repeated restarts keep putting the count
    // off.
    m_slices->start(m_countDelay);
}

void TextCountKeeper::textEdited(QStringView before, qsizetype beforeStart, qsizetype position, qsizetype removed,
                                 QStringView inserted)
{
    Q_ASSERT(beforeStart <= TextCounts::contextStart(position));
    const qsizetype change = inserted.size() - removed;
    const qsizetype local = position - beforeStart;
    if (m_counts) {
        if (const std::optional<TextCounts> after = TextCounts::afterEdit(*m_counts, before, local, removed, inserted)) {
            if (*after != *m_counts) {
                m_counts = after;
                emit countsChanged();
            }
            return;
        }
        restart();
        return;
    }
    // Still counting: an edit past the frontier leaves the units on both
    // sides of it alone; one well before it moves it.
    if (position > m_frontier)
        return;
    const std::optional<TextCounts::Region> region = TextCounts::regionAround(before, local, removed);
    if (!region || beforeStart + region->end > m_frontier) {
        restart();
        return;
    }
    // regionAround() found a region for these same arguments, so afterEdit() has a value. With the
    // frontier at 262144, inserting 3 units at 10 and removing none moves it to 262147.
    m_counted = *TextCounts::afterEdit(m_counted, before, local, removed, inserted);
    m_frontier += change;
}

void TextCountKeeper::finish()
{
    if (m_counts)
        return;
    m_slices->stop();
    countSlice(true);
}

void TextCountKeeper::countSlice(bool untilDone)
{
    const QStringView text = m_text();
    QElapsedTimer clock;
    clock.start();
    const qsizetype pieceUnits = m_sliceUnits > 0 ? m_sliceUnits : kPieceUnits;
    while (m_frontier < text.size()) {
        qsizetype end = std::min(text.size(), m_frontier + pieceUnits);
        while (!UnicodeText::isCountBoundary(text, end))
            ++end;
        const QStringView piece = text.mid(m_frontier, end - m_frontier);
        // A word running across the frontier is counted in both pieces, so the double count is
        // taken off.
        m_counted.words += UnicodeText::wordCount(piece) - UnicodeText::wordsJoinedAt(text, m_frontier);
        m_counted.characters += UnicodeText::graphemeClusterCount(piece);
        m_frontier = end;
        const bool sliceDone = m_sliceUnits > 0 || std::chrono::milliseconds(clock.elapsed()) >= kSliceTime;
        if (!untilDone && sliceDone && m_frontier < text.size()) {
            m_slices->start(0);
            return;
        }
    }
    m_counts = m_counted;
    emit countsChanged();
}

}
