/*
 * Estimates block heights from character counts and font metrics alone; without a page width the
 * guess is all zeros and so is each height.
 */
#include "notes/ui/guessed_blocks.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace qm {

BlockHeightGuess BlockHeightGuess::of(const QFont& font, qreal pageWidth, const QMarginsF& insets)
{
    if (pageWidth <= 0)
        return {};
    const QFontMetricsF metrics(font);
    // Insets wider than the page still leave a column of 1, which height does not take for a
    // missing width.
    return {std::max<qreal>(1, pageWidth - insets.left() - insets.right()), metrics.averageCharWidth(),
            metrics.lineSpacing()};
}

qreal BlockHeightGuess::height(int blockLength) const
{
    if (columnWidth <= 0)
        return 0;
    // Length 101 at 8 per character in a 300 column is 800 / 300, so 3 lines; length 1 still gets
    // one.
    const qreal lines = std::max<qreal>(1, std::ceil((blockLength - 1) * characterWidth / columnWidth));
    return lines * lineHeight;
}

BlockHeights BlockHeightGuess::heightsOf(const std::vector<int>& blockLengths) const
{
    std::vector<qreal> heights;
    heights.reserve(blockLengths.size());
    for (const int length : blockLengths)
        heights.push_back(height(length));
    BlockHeights stacked;
    stacked.assign(std::move(heights));
    return stacked;
}

}
