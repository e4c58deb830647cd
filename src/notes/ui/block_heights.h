#pragma once

#include <QtGlobal>

#include <vector>

namespace qm {

// The heights of a document's blocks, stacked: the top of any block and the
// block at any height in logarithmic time, so laying out one block of a
// million moves every block after it without visiting them.
class BlockHeights {
public:
    std::size_t size() const { return m_heights.size(); }
    void assign(std::vector<qreal> heights);
    qreal height(std::size_t block) const { return m_heights[block]; }
    void set(std::size_t block, qreal height);
    // Blocks [at, at + removed) become `inserted`.
    void replace(std::size_t at, std::size_t removed, const std::vector<qreal>& inserted);

    // The sum of the heights of the blocks before `block`.
    qreal top(std::size_t block) const;
    qreal total() const { return top(m_heights.size()); }
    // The block whose span covers `y`, clamped to the first and last; 0 when there is none.
    std::size_t blockAt(qreal y) const;

private:
    void rebuild();

    std::vector<qreal> m_heights;
    // A Fenwick tree over the heights, indexed from 1.
    std::vector<qreal> m_tree;
};

}
