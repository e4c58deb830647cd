/*
 * Translates positions and edits between a file's text and the text a view shows, where a CR LF
 * pair takes one position instead of two and a soft break takes one position but no unit of the
 * file. A scan of the file records the view positions of both kinds in two ascending lists, and
 * binary searches in them give the offset in either direction. An edit is translated with the
 * lists as they stood before it, then moves them to match the text after it. So edits must be
 * passed on one by one, in the order they happen, each with the file's text from before it.
 */
#include "platform/line_ending_map.h"

#include <QList>

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm {

namespace {
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kParagraphSeparator = 0x2029;
// Qt's frame marks: inserted as text they break the paragraph like a line break.
constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;

bool isBreakUnit(char16_t unit)
{
    return unit == kCarriageReturn || unit == kLineFeed || unit == kParagraphSeparator || unit == kBeginningOfFrame
        || unit == kEndOfFrame;
}

// The first unit at or after `from` that breaks a line, or the end: eight
// units at a time where SSE2 is there, as a file of a hundred megabytes is
// scanned whole.
qsizetype nextBreakUnit(QStringView text, qsizetype from)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype j = from;
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi16(short(kLineFeed));
    const __m128i carriageReturn = _mm_set1_epi16(short(kCarriageReturn));
    const __m128i paragraphSeparator = _mm_set1_epi16(short(kParagraphSeparator));
    // Both frame marks, FDD0 and FDD1, differ only in the lowest bit.
    const __m128i frameMarks = _mm_set1_epi16(short(kBeginningOfFrame));
    const __m128i allButLowestBit = _mm_set1_epi16(short(0xFFFE));
    // Whole blocks only, so nothing past the end is read; the plain loop below takes the last
    // units, or all of them without SSE2.
    for (; j + 8 <= n; j += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + j));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(block, lineFeed), _mm_cmpeq_epi16(block, carriageReturn)),
            _mm_or_si128(_mm_cmpeq_epi16(block, paragraphSeparator),
                         _mm_cmpeq_epi16(_mm_and_si128(block, allButLowestBit), frameMarks)));
        // The mask has one bit per byte, so two per unit: a first hit in unit 3 sets bits 6 and 7,
        // and 6 / 2 gives 3 back.
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return j + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (j < n && !isBreakUnit(units[j]))
        ++j;
    return j;
}
}

// Zero means no break at `index`, which must lie inside the text. A CR that is the last unit given
// counts as a break of its own, so a text cut between CR and LF reads differently from the whole.
qsizetype LineEndingMap::lineBreakLength(QStringView fileText, qsizetype index)
{
    switch (fileText[index].unicode()) {
    case kCarriageReturn:
        return index + 1 < fileText.size() && fileText[index + 1].unicode() == kLineFeed ? 2 : 1;
    case kLineFeed:
    case kParagraphSeparator:
    case kBeginningOfFrame:
    case kEndOfFrame:
        return 1;
    default:
        return 0;
    }
}

LineEndingMap::LineEndingMap(QStringView fileText)
    : LineEndingMap(fileText, 0)
{
}

// A `longestLine` of zero or less leaves lines uncut.
LineEndingMap::LineEndingMap(QStringView fileText, qsizetype longestLine) { scan(fileText, longestLine, {}); }

// The offsets must be ascending, as the scan takes them in one pass along the text.
LineEndingMap::LineEndingMap(QStringView fileText, const std::vector<qsizetype>& softBreakFileOffsets)
{
    scan(fileText, 0, softBreakFileOffsets);
}

void LineEndingMap::scan(QStringView fileText, qsizetype longestLine, const std::vector<qsizetype>& softBreakFileOffsets)
{
    bool foundFirstBreak = false;
    qsizetype crlfCount = 0;
    qsizetype lineStart = 0;
    const qsizetype n = fileText.size();
    // Soft breaks of the line that ends at `lineEnd`.
    auto cutLine = [&](qsizetype lineEnd) {
        if (longestLine <= 0 || lineEnd - lineStart <= longestLine)
            return;
        // The line's start in the view: one less for each CR LF before it, one more for each soft
        // break so far. The line's own CR LF is not counted yet, as cutLine runs before it is
        // recorded. With file start 10, one pair and two soft breaks this is 11; cuts at 4 and 8
        // then land at 15 and 20, the second moved on by the first.
        const qsizetype viewStart = lineStart - crlfCount + qsizetype(m_softViewPositions.size());
        const std::vector<qsizetype> cuts = softBreaksOf(fileText.mid(lineStart, lineEnd - lineStart), longestLine);
        for (std::size_t k = 0; k < cuts.size(); ++k)
            m_softViewPositions.push_back(viewStart + cuts[k] + qsizetype(k));
    };
    auto given = softBreakFileOffsets.begin();
    auto takeGiven = [&](qsizetype fileOffset) {
        for (; given != softBreakFileOffsets.end() && *given <= fileOffset; ++given)
            m_softViewPositions.push_back(*given - crlfCount + qsizetype(m_softViewPositions.size()));
    };
    for (qsizetype i = 0; i < n; ++i) {
        // With no given soft break left, the scan jumps from break to break instead of looking at
        // each unit.
        if (given == softBreakFileOffsets.end()) {
            i = nextBreakUnit(fileText, i);
            if (i >= n)
                break;
        }
        // Before the break at `i` is counted: a soft break at or before it is shifted by earlier
        // pairs alone.
        takeGiven(i);
        const char16_t unit = fileText[i].unicode();
        // These end a line but have no say in m_newLine, which comes from the first CR, LF or CR
        // LF.
        if (unit == kParagraphSeparator || unit == kBeginningOfFrame || unit == kEndOfFrame) {
            cutLine(i);
            lineStart = i + 1;
            ++m_lineCount;
            continue;
        }
        if (unit != kCarriageReturn && unit != kLineFeed)
            continue;
        cutLine(i);
        ++m_lineCount;
        const bool isPair = unit == kCarriageReturn && i + 1 < n && fileText[i + 1].unicode() == kLineFeed;
        if (!foundFirstBreak) {
            foundFirstBreak = true;
            m_newLine = isPair ? QStringLiteral("\r\n") : QString(QChar(unit));
        }
        if (isPair) {
            // In "ab\r\ncd\r\n" the pairs start at file offsets 2 and 6 and are kept as view
            // positions 2 and 5.
            m_crlfViewPositions.push_back(i - crlfCount + qsizetype(m_softViewPositions.size()));
            ++crlfCount;
            ++i;
        }
        lineStart = i + 1;
    }
    // The last line has no break after it to trigger these two steps.
    takeGiven(n);
    cutLine(n);
}

qsizetype LineEndingMap::nextLineBreak(QStringView fileText, qsizetype from) { return nextBreakUnit(fileText, from); }

// Returns ascending offsets into `line`, each the start of a new piece of at most half
// `longestLine`. A line of 25 units with a longest of 10 and no pauses in it is cut at 5, 10, 15
// and 20; one of 10 units stays whole.
std::vector<qsizetype> LineEndingMap::softBreaksOf(QStringView line, qsizetype longestLine)
{
    std::vector<qsizetype> cuts;
    // A longest line below 2 would make the piece empty, and the loop below would never advance.
    if (longestLine < 2 || line.size() <= longestLine)
        return cuts;
    const qsizetype piece = longestLine / 2;
    // Whether a piece may start at this unit: not at the second half of a surrogate pair, nor at a
    // unit that attaches to the character before it.
    auto canCutAt = [&line](qsizetype at) {
        const QChar unit = line[at];
        if (unit.isLowSurrogate())
            return false;
        switch (unit.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return false;
        default:
            return unit.unicode() != 0x200D && !(unit.unicode() >= 0xFE00 && unit.unicode() <= 0xFE0F);
        }
    };
    auto followsPause = [&line](qsizetype at) {
        switch (line[at - 1].unicode()) {
        case u' ':
        case u'\t':
        case u',':
        case u';':
        case u'}':
        case u']':
        case u')':
        case u'>':
            return true;
        default:
            return false;
        }
    };
    qsizetype start = 0;
    while (line.size() - start > piece) {
        qsizetype cut = start + piece;
        // Near the end of the piece, after a space or punctuation: the cut
        // then looks like any other place where a line wraps.
        for (qsizetype at = start + piece; at > start + piece / 2; --at) {
            if (followsPause(at) && canCutAt(at)) {
                cut = at;
                break;
            }
        }
        // Moves back off a unit that must not start a piece, but keeps at least one unit, so a
        // long run of combining marks still ends the loop and is cut inside the run.
        while (cut > start + 1 && !canCutAt(cut))
            --cut;
        cuts.push_back(cut);
        start = cut;
    }
    return cuts;
}

bool LineEndingMap::isSoftBreak(qsizetype viewPosition) const
{
    return std::binary_search(m_softViewPositions.begin(), m_softViewPositions.end(), viewPosition);
}

// A soft break at `viewPosition` itself is not counted, which fileOffset() relies on.
qsizetype LineEndingMap::softBreaksBefore(qsizetype viewPosition) const
{
    return std::lower_bound(m_softViewPositions.begin(), m_softViewPositions.end(), viewPosition)
        - m_softViewPositions.begin();
}

// Adds a unit for each CR LF before the position and takes one off for each soft break. With a
// pair at view 2, view 2 is file 2 (the CR) and view 3 is file 4. With just a soft break at view
// 4, views 4 and 5 both give file 4.
qsizetype LineEndingMap::fileOffset(qsizetype viewOffset) const
{
    const auto before = std::lower_bound(m_crlfViewPositions.begin(), m_crlfViewPositions.end(), viewOffset);
    return viewOffset + (before - m_crlfViewPositions.begin()) - softBreaksBefore(viewOffset);
}

qsizetype LineEndingMap::viewOffset(qsizetype fileOffset) const
{
    if (!m_softViewPositions.empty()) {
        // The first view position at or after the file offset.
        qsizetype low = 0;
        // File offsets never fall as view positions rise, so halving works. No more than all soft
        // breaks can lie before the result, which bounds it from above.
        qsizetype high = fileOffset + qsizetype(m_softViewPositions.size());
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (this->fileOffset(middle) < fileOffset)
                low = middle + 1;
            else
                high = middle;
        }
        // Where two view positions share the file offset, this is the one before the soft break.
        return low;
    }
    // The k-th CR LF (from 0) has its LF at file offset viewPosition + k + 1; count those before `fileOffset`.
    std::size_t low = 0;
    std::size_t high = m_crlfViewPositions.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (m_crlfViewPositions[middle] + qsizetype(middle) + 1 < fileOffset)
            low = middle + 1;
        else
            high = middle;
    }
    // For a pair at view 2, file offsets 3 (between CR and LF) and 4 both give view 3: an offset
    // inside a pair goes to the position after the break.
    return fileOffset - qsizetype(low);
}

// Shows each break of the file as one paragraph separator. Soft breaks are not put in, so
// positions in the result match a map that has none.
QString LineEndingMap::viewText(QStringView fileText)
{
    QString view;
    view.reserve(fileText.size());
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        if (const qsizetype length = lineBreakLength(fileText, i)) {
            view.append(QChar(kParagraphSeparator));
            i += length - 1;
        } else {
            view.append(fileText[i]);
        }
    }
    return view;
}

// Each separator becomes m_newLine without a look at the recorded positions, so the text passed in
// must hold no soft breaks, or they would become real ones.
QString LineEndingMap::fileTextForViewText(QStringView viewText) const
{
    QString result;
    result.reserve(viewText.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < viewText.size(); ++i) {
        if (viewText[i].unicode() != kParagraphSeparator)
            continue;
        result.append(viewText.mid(start, i - start));
        result.append(m_newLine);
        start = i + 1;
    }
    result.append(viewText.mid(start));
    return result;
}

LineEndingMap::FileEdit LineEndingMap::edit(QStringView fileText, qsizetype viewPosition, qsizetype viewRemoved,
                                            QStringView viewAdded, const std::vector<qsizetype>& softInAdded)
{
    return edit(fileText, 0, viewPosition, viewRemoved, viewAdded, softInAdded);
}

qsizetype LineEndingMap::editContextStart(qsizetype viewPosition) const
{
    // One unit before the edit, as edit() must see whether a CR stands there.
    return std::max<qsizetype>(0, fileOffset(viewPosition) - 1);
}

// `fileTail` is the file's text from `tailStart` to its end, as it was before the edit.
// `softInAdded` holds ascending offsets into `viewAdded`, each on a separator that is a soft
// break. The map describes the text after the edit once this returns, so the caller has to apply
// the returned replacement to the file's text.
LineEndingMap::FileEdit LineEndingMap::edit(QStringView fileTail, qsizetype tailStart, qsizetype viewPosition,
                                            qsizetype viewRemoved, QStringView viewAdded,
                                            const std::vector<qsizetype>& softInAdded)
{
    // Both offsets are taken before the lists change below, while they still match `fileTail`.
    const qsizetype fileStart = fileOffset(viewPosition);
    const qsizetype fileEnd = fileOffset(viewPosition + viewRemoved);
    Q_ASSERT(tailStart <= std::max<qsizetype>(0, fileStart - 1));
    const qsizetype fileSize = tailStart + fileTail.size();
    const auto unitAt = [&](qsizetype fileIndex) { return fileTail.at(fileIndex - tailStart); };

    QList<QStringView> oldBreaks;
    const QStringView oldText = fileTail.mid(fileStart - tailStart, fileEnd - fileStart);
    for (qsizetype i = 0; i < oldText.size(); ++i) {
        if (const qsizetype length = lineBreakLength(oldText, i)) {
            oldBreaks.append(oldText.mid(i, length));
            i += length - 1;
        }
    }
    // Soft breaks are not in the file, so they count on neither side. With equal counts each break
    // keeps its old ending in order: replacing two lines that ended in CR LF and LF leaves those
    // endings. Otherwise all the new breaks get m_newLine.
    const qsizetype newBreakCount = viewAdded.count(QChar(kParagraphSeparator)) - qsizetype(softInAdded.size());
    const bool keepsOldBreaks = newBreakCount == oldBreaks.size();

    // A lone CR followed by an LF would read as one CR LF break: such an LF
    // gets its own CR, so the file keeps as many lines as the view shows.
    QString replacement;
    replacement.reserve(viewAdded.size() + newBreakCount + 1);
    std::vector<qsizetype> addedCrlfPositions;
    QChar previousUnit = fileStart > 0 ? unitAt(fileStart - 1) : QChar();
    const auto appendBreak = [&](QStringView lineBreak, qsizetype viewOffset) {
        // After a CR, an LF is written as CR LF: the file then has CR CR LF, which reads as two
        // breaks.
        if (lineBreak.size() == 1 && lineBreak[0].unicode() == kLineFeed && previousUnit.unicode() == kCarriageReturn)
            replacement.append(QChar(kCarriageReturn));
        replacement.append(lineBreak);
        if (replacement.endsWith(QStringView(u"\r\n")))
            addedCrlfPositions.push_back(viewOffset);
        previousUnit = replacement.back();
    };
    qsizetype start = 0;
    qsizetype breakIndex = 0;
    auto soft = softInAdded.begin();
    for (qsizetype i = 0; i < viewAdded.size(); ++i) {
        if (viewAdded[i].unicode() != kParagraphSeparator)
            continue;
        if (i > start) {
            replacement.append(viewAdded.mid(start, i - start));
            previousUnit = replacement.back();
        }
        start = i + 1;
        // A soft break takes a view position but writes nothing, and previousUnit stays, since in
        // the file the units on either side of it are neighbours.
        if (soft != softInAdded.end() && *soft == i) {
            ++soft;
            continue;
        }
        appendBreak(keepsOldBreaks ? oldBreaks[breakIndex++] : QStringView(m_newLine), viewPosition + i);
    }
    if (viewAdded.size() > start) {
        replacement.append(viewAdded.mid(start));
        previousUnit = replacement.back();
    }
    // The edit may bring a CR and an LF behind it together. Removing X from "a\rX\nb" would leave
    // one break where the view shows two, so a CR goes in: "a\r\r\nb". The LF after the edit is
    // now half of a pair, recorded at the first view position after the added text.
    if (previousUnit.unicode() == kCarriageReturn && fileEnd < fileSize && unitAt(fileEnd).unicode() == kLineFeed) {
        replacement.append(QChar(kCarriageReturn));
        addedCrlfPositions.push_back(viewPosition + viewAdded.size());
    }

    // Breaks inside the removed range go; those after it move by the change in length.
    auto update = [&](std::vector<qsizetype>& positions, const std::vector<qsizetype>& added) {
        auto first = std::lower_bound(positions.begin(), positions.end(), viewPosition);
        auto last = std::lower_bound(first, positions.end(), viewPosition + viewRemoved);
        // With positions 3, 8 and 12, an edit at 5 that removes 4 and adds 1 drops 8 and moves 12
        // to 9.
        if (const qsizetype shift = viewAdded.size() - viewRemoved)
            for (auto it = last; it != positions.end(); ++it)
                *it += shift;
        first = positions.erase(first, last);
        // Added positions go in where the removed ones were, which keeps the list ascending for
        // the binary searches.
        positions.insert(first, added.begin(), added.end());
    };
    update(m_crlfViewPositions, addedCrlfPositions);
    if (!m_softViewPositions.empty() || !softInAdded.empty()) {
        std::vector<qsizetype> addedSoft;
        addedSoft.reserve(softInAdded.size());
        for (const qsizetype offset : softInAdded)
            addedSoft.push_back(viewPosition + offset);
        update(m_softViewPositions, addedSoft);
    }
    return {fileStart, fileEnd - fileStart, std::move(replacement)};
}

}
