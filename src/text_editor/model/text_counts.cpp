#include "text_editor/model/text_counts.h"

#include "platform/unicode_text.h"

#include <QString>

#include <algorithm>

namespace qm {

namespace {
// How far from an edit a count boundary is looked for; in ordinary text one
// lies at the next space or line break.
constexpr qsizetype kBoundaryReach = 4096;
}

TextCounts TextCounts::of(QStringView text)
{
    return {UnicodeText::wordCount(text), UnicodeText::graphemeClusterCount(text)};
}

std::optional<TextCounts::Region> TextCounts::regionAround(QStringView before, qsizetype position, qsizetype removed)
{
    // Both boundaries lie outside the edit with a unit to spare, so the units
    // on either side of each are the same before and after it.
    Region region;
    region.start = std::max<qsizetype>(0, position - 1);
    const qsizetype lowest = std::max<qsizetype>(0, position - kBoundaryReach);
    while (region.start > lowest && !UnicodeText::isCountBoundary(before, region.start))
        --region.start;
    if (!UnicodeText::isCountBoundary(before, region.start))
        return std::nullopt;
    region.end = position + removed + 1;
    const qsizetype highest = std::min(before.size(), position + removed + kBoundaryReach);
    while (region.end < highest && !UnicodeText::isCountBoundary(before, region.end))
        ++region.end;
    region.end = std::min(region.end, before.size());
    if (!UnicodeText::isCountBoundary(before, region.end))
        return std::nullopt;
    return region;
}

qsizetype TextCounts::contextStart(qsizetype position)
{
    // A boundary is looked for up to the reach, and telling one needs the unit before it.
    return std::max<qsizetype>(0, position - kBoundaryReach - 1);
}

std::optional<TextCounts> TextCounts::afterEdit(const TextCounts& counts, QStringView before, qsizetype position,
                                                qsizetype removed, QStringView inserted)
{
    const std::optional<Region> region = regionAround(before, position, removed);
    if (!region)
        return std::nullopt;
    // A word cut at either boundary is counted on both sides alike before and
    // after the edit, so those cuts cancel out.
    const QStringView old = before.mid(region->start, region->end - region->start);
    QString fresh;
    fresh.reserve(old.size() - removed + inserted.size());
    fresh.append(before.mid(region->start, position - region->start));
    fresh.append(inserted);
    fresh.append(before.mid(position + removed, region->end - position - removed));
    const TextCounts gone = of(old);
    const TextCounts added = of(fresh);
    return TextCounts{counts.words - gone.words + added.words, counts.characters - gone.characters + added.characters};
}

}
