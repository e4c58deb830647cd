/*
 * Answers height sums from a Fenwick tree: entry i sums the heights of a run ending at block i -
 * 1, as long as the lowest set bit of i, i & (~i + 1). Heights 10, 20, 30, 40 give entries 10, 30,
 * 30, 100. m_heights and m_tree must change together, or top and blockAt go wrong.
 */
#include "notes/ui/block_heights.h"

namespace qm {

void BlockHeights::assign(std::vector<qreal> heights)
{
    m_heights = std::move(heights);
    rebuild();
}

void BlockHeights::rebuild()
{
    // Linear: each node passes its sum on to its parent once.
    m_tree.assign(m_heights.size() + 1, 0);
    for (std::size_t i = 1; i < m_tree.size(); ++i) {
        m_tree[i] += m_heights[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent < m_tree.size())
            m_tree[parent] += m_tree[i];
    }
}

void BlockHeights::set(std::size_t block, qreal height)
{
    const qreal change = height - m_heights[block];
    if (change == 0)
        return;
    m_heights[block] = height;
    for (std::size_t i = block + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += change;
}

void BlockHeights::replace(std::size_t at, std::size_t removed, const std::vector<qreal>& inserted)
{
    if (removed == inserted.size()) {
        for (std::size_t i = 0; i < removed; ++i)
            set(at + i, inserted[i]);
        return;
    }
    m_heights.erase(m_heights.begin() + qsizetype(at), m_heights.begin() + qsizetype(at + removed));
    m_heights.insert(m_heights.begin() + qsizetype(at), inserted.begin(), inserted.end());
    rebuild();
}

qreal BlockHeights::top(std::size_t block) const
{
    qreal sum = 0;
    // top(3) adds entries 3 and 2: 30 + 30 = 60.
    for (std::size_t i = block; i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

std::size_t BlockHeights::blockAt(qreal y) const
{
    if (m_heights.empty())
        return 0;
    // Descend the tree: the most blocks whose heights add up to no more than `y`.
    std::size_t position = 0;
    qreal sum = 0;
    std::size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    // Needs heights that are not negative. For y = 35, step 4 (100) is too much, step 2 (30) fits,
    // step 1 (60) is too much: block 2.
    for (; step > 0; step /= 2) {
        const std::size_t next = position + step;
        if (next < m_tree.size() && sum + m_tree[next] <= y) {
            position = next;
            sum += m_tree[next];
        }
    }
    return std::min(position, m_heights.size() - 1);
}

}
