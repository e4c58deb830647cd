#pragma once

#include "notes/ui/block_heights.h"

#include <QMarginsF>

#include <vector>

class QFont;

namespace qm {

// How high a block is guessed to be from its length before it is laid out:
// as many lines of the default font as its characters fill at their
// average width across the text column.
struct BlockHeightGuess {
    // For a page `pageWidth` wide with `insets` around the text column; no width guesses nothing.
    static BlockHeightGuess of(const QFont& font, qreal pageWidth, const QMarginsF& insets);

    qreal height(int blockLength) const;
    // The guessed heights of blocks of these lengths, stacked.
    BlockHeights heightsOf(const std::vector<int>& blockLengths) const;

    friend bool operator==(const BlockHeightGuess&, const BlockHeightGuess&) = default;

    qreal columnWidth = 0;
    qreal characterWidth = 0;
    qreal lineHeight = 0;
};

// A document's blocks as whoever wrote it counted them: their lengths, and
// their heights guessed by `guess`, so a layout taking the document over
// need not walk a long one, nor build its tables of heights.
struct GuessedBlocks {
    std::vector<int> lengths;
    BlockHeightGuess guess;
    BlockHeights heights;
};

}
