/*
 * Converts positions between a rendered text and its document, where each cut of a long line adds
 * one separator unit. The constructor stores the separators' document positions in ascending
 * order, and both conversions count the ones ahead by binary search.
 */
#include "notes/markdown/rendered_line_cuts.h"

#include "platform/line_ending_map.h"

#include <algorithm>

namespace qm {

RenderedLineCuts::RenderedLineCuts(QStringView renderedText)
{
    for (qsizetype lineStart = 0; lineStart <= renderedText.size();) {
        qsizetype lineEnd = renderedText.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = renderedText.size();
        if (lineEnd - lineStart > longestLine) {
            // Earlier separators shift later ones: cuts at 100 and 200 are stored as 100 and 201.
            for (const qsizetype cut : ofLine(renderedText.mid(lineStart, lineEnd - lineStart)))
                m_separators.push_back(lineStart + cut + qsizetype(m_separators.size()));
        }
        lineStart = lineEnd + 1;
    }
}

std::vector<qsizetype> RenderedLineCuts::ofLine(QStringView line)
{
    return LineEndingMap::softBreaksOf(line, longestLine);
}

qsizetype RenderedLineCuts::cutsBefore(qsizetype documentPosition) const
{
    return std::lower_bound(m_separators.begin(), m_separators.end(), documentPosition) - m_separators.begin();
}

qsizetype RenderedLineCuts::documentPosition(qsizetype textPosition) const
{
    // The i-th separator (from 0) sits after textPosition units when it is at
    // or before the unit's own place, textPosition + i.
    std::size_t low = 0;
    std::size_t high = m_separators.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        // Subtracting the index restores the cut's text position; text position 100 thus becomes
        // 101, past the separator.
        if (m_separators[middle] - qsizetype(middle) <= textPosition)
            low = middle + 1;
        else
            high = middle;
    }
    return textPosition + qsizetype(low);
}

qsizetype RenderedLineCuts::textPosition(qsizetype documentPosition) const
{
    // A separator at 100 and the unit after it, at 101, both give 100.
    return documentPosition - cutsBefore(documentPosition);
}

}
