#include "text_editor/model/text_search.h"

#include "platform/line_ending_map.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace qm {

namespace TextSearch {

namespace {

// The text is compared a stretch at a time, so a search of a large text
// holds no copy of all of it.
constexpr qsizetype kStretchUnits = qsizetype(1) << 20;

// A stretch of the file's text as the search compares it: every line break
// one paragraph separator, every no-break space a space.
struct ComparedStretch {
    qsizetype fileStart = 0;
    QString units;
    // Indices in `units` of the breaks that stand for a CR LF, ascending.
    std::vector<qsizetype> crLfAt;

    qsizetype fileOffset(qsizetype index) const
    {
        const auto before = std::lower_bound(crLfAt.begin(), crLfAt.end(), index);
        return fileStart + index + (before - crLfAt.begin());
    }
    // The first index whose file offset is at or after `offset`.
    qsizetype indexAt(qsizetype offset) const
    {
        qsizetype low = 0;
        qsizetype high = units.size();
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (fileOffset(middle) < offset)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    Match match(qsizetype index, qsizetype length) const
    {
        const qsizetype start = fileOffset(index);
        return {start, fileOffset(index + length) - start};
    }
};

// A CR LF that ends the stretch is taken whole, even past `end`.
ComparedStretch compared(QStringView text, qsizetype start, qsizetype end)
{
    ComparedStretch stretch;
    stretch.fileStart = start;
    stretch.units.reserve(end - start);
    for (qsizetype i = start; i < end;) {
        const qsizetype breakLength = LineEndingMap::lineBreakLength(text, i);
        if (breakLength > 0) {
            if (breakLength == 2)
                stretch.crLfAt.push_back(stretch.units.size());
            stretch.units.append(QChar::ParagraphSeparator);
            i += breakLength;
            continue;
        }
        stretch.units.append(text[i] == QChar::Nbsp ? QChar(u' ') : text[i]);
        ++i;
    }
    return stretch;
}

// Whether a stretch may start at `p`: not inside a CR LF or a surrogate pair.
bool isBoundary(QStringView text, qsizetype p)
{
    if (p <= 0 || p >= text.size())
        return true;
    const QChar before = text[p - 1];
    const QChar after = text[p];
    return !(before == u'\r' && after == u'\n') && !(before.isHighSurrogate() && after.isLowSurrogate());
}

std::optional<Match> findForward(QStringView text, const QString& query, qsizetype from)
{
    for (qsizetype start = from; start < text.size();) {
        qsizetype stretchEnd = std::min(text.size(), start + kStretchUnits);
        if (!isBoundary(text, stretchEnd))
            ++stretchEnd;
        // Read on far enough to hold a match that starts in the stretch: each
        // compared unit stands for at most two of the file's.
        const ComparedStretch stretch = compared(text, start, std::min(text.size(), stretchEnd + 2 * query.size()));
        const qsizetype index = stretch.units.indexOf(query, 0, Qt::CaseInsensitive);
        if (index >= 0 && stretch.fileOffset(index) < stretchEnd)
            return stretch.match(index, query.size());
        start = stretchEnd;
    }
    return std::nullopt;
}

std::optional<Match> findBackward(QStringView text, const QString& query, qsizetype from)
{
    for (qsizetype end = from; end > 0;) {
        qsizetype start = std::max<qsizetype>(0, end - kStretchUnits);
        if (!isBoundary(text, start))
            --start;
        const ComparedStretch stretch = compared(text, start, std::min(text.size(), end + 2 * query.size()));
        const qsizetype lastStart = stretch.indexAt(end) - 1;
        // (A negative start would make lastIndexOf search from the end.)
        if (lastStart >= 0) {
            const qsizetype index = stretch.units.lastIndexOf(query, lastStart, Qt::CaseInsensitive);
            if (index >= 0)
                return stretch.match(index, query.size());
        }
        end = start;
    }
    return std::nullopt;
}

}

std::optional<Match> find(QStringView text, QStringView query, qsizetype from, Direction direction)
{
    const QString comparedQuery = compared(query, 0, query.size()).units;
    if (comparedQuery.isEmpty())
        return std::nullopt;
    from = std::clamp<qsizetype>(from, 0, text.size());
    return direction == Direction::forward ? findForward(text, comparedQuery, from)
                                           : findBackward(text, comparedQuery, from);
}

std::optional<Match> findWrapping(QStringView text, QStringView query, qsizetype from, Direction direction)
{
    if (const std::optional<Match> match = find(text, query, from, direction))
        return match;
    return find(text, query, direction == Direction::forward ? 0 : text.size(), direction);
}

}

}
