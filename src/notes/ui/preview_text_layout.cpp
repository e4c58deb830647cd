#include "notes/ui/preview_text_layout.h"

#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <numeric>

namespace qm {

PreviewTextLayout::PreviewTextLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document)
{
    layOutAll();
}

QSizeF PreviewTextLayout::documentSize() const
{
    return {std::max<qreal>(m_width, 0), m_insets.top() + contentHeight() + m_insets.bottom()};
}

QRectF PreviewTextLayout::frameBoundingRect(QTextFrame*) const
{
    return {QPointF(0, 0), documentSize()};
}

QRectF PreviewTextLayout::blockBoundingRect(const QTextBlock& block) const
{
    const int number = block.blockNumber();
    if (number < 0 || std::size_t(number) >= m_heights.size())
        return {};
    return {0, m_insets.top() + m_tops[std::size_t(number)], std::max<qreal>(m_width, 0), m_heights[std::size_t(number)]};
}

void PreviewTextLayout::documentChanged(int from, int, int charsAdded)
{
    const qreal oldHeight = contentHeight();
    QTextDocument& text = *document();
    const qreal width = text.pageSize().width();

    const QTextBlock first = text.findBlock(from);
    const QTextBlock last = text.findBlock(std::min(from + charsAdded, text.characterCount() - 1));
    const int newSpan = last.blockNumber() - first.blockNumber() + 1;
    const int oldSpan = newSpan - (text.blockCount() - int(m_heights.size()));
    const bool isLocal = width == m_width && first.isValid() && last.isValid() && oldSpan >= 1
        && std::size_t(first.blockNumber() + oldSpan) <= m_heights.size();
    if (!isLocal) {
        m_width = width;
        relayOutAll();
        return;
    }

    // Swap the heights of the blocks the edit replaced for those of the blocks it left.
    const auto at = m_heights.begin() + first.blockNumber();
    const qreal oldSpanHeight = std::accumulate(at, at + oldSpan, 0.0);
    m_heights.erase(at, at + oldSpan);
    m_heights.insert(m_heights.begin() + first.blockNumber(), std::size_t(newSpan), 0.0);
    m_tops.resize(m_heights.size());
    for (QTextBlock block = first;; block = block.next()) {
        m_heights[std::size_t(block.blockNumber())] = layOutBlock(block);
        if (block == last)
            break;
    }
    placeFrom(std::size_t(first.blockNumber()));
    reportSize(oldHeight);
    // What follows moved only when the edited blocks changed in height.
    const auto edited = m_heights.begin() + first.blockNumber();
    const qreal spanHeight = std::accumulate(edited, edited + newSpan, 0.0);
    const qreal top = m_insets.top() + m_tops[std::size_t(first.blockNumber())];
    emit update(QRectF(0, top, std::numeric_limits<int>::max(),
                       spanHeight == oldSpanHeight ? spanHeight : std::numeric_limits<int>::max()));
}

void PreviewTextLayout::setInsets(const QMarginsF& insets)
{
    if (insets == m_insets)
        return;
    m_insets = insets;
    relayOutAll();
}

void PreviewTextLayout::relayOutAll()
{
    const qreal oldHeight = contentHeight();
    layOutAll();
    reportSize(oldHeight);
    emit update(QRectF(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

void PreviewTextLayout::layOutAll()
{
    QTextDocument& text = *document();
    m_heights.assign(std::size_t(text.blockCount()), 0.0);
    m_tops.assign(m_heights.size(), 0.0);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        m_heights[std::size_t(block.blockNumber())] = layOutBlock(block);
    placeFrom(0);
}

qreal PreviewTextLayout::layOutBlock(const QTextBlock& block) const
{
    QTextLayout* layout = block.layout();
    // The view gives its width once shown; laying a long note out for no width would be wasted.
    if (m_width <= 0) {
        layout->clearLayout();
        return 0;
    }
    layout->setTextOption(document()->defaultTextOption());
    const qreal indent = block.blockFormat().leftMargin();
    const qreal available = std::max<qreal>(1, m_width - m_insets.left() - m_insets.right() - indent);
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(available);
        line.setPosition(QPointF(m_insets.left() + indent, height));
        height += line.height();
    }
    layout->endLayout();
    return height;
}

void PreviewTextLayout::placeFrom(std::size_t first)
{
    for (std::size_t n = first; n < m_heights.size(); ++n)
        m_tops[n] = n == 0 ? 0 : m_tops[n - 1] + m_heights[n - 1];
}

std::size_t PreviewTextLayout::blockAt(qreal y) const
{
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return after == m_tops.begin() ? 0 : std::size_t(after - m_tops.begin()) - 1;
}

void PreviewTextLayout::reportSize(qreal oldHeight)
{
    if (contentHeight() != oldHeight)
        emit documentSizeChanged(documentSize());
}

void PreviewTextLayout::draw(QPainter* painter, const PaintContext& context)
{
    if (m_heights.empty())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    painter->setPen(context.palette.color(QPalette::Text));
    std::size_t n = blockAt(clip.top() - m_insets.top());
    for (QTextBlock block = document()->findBlockByNumber(int(n)); block.isValid() && n < m_heights.size();
         block = block.next(), ++n) {
        const qreal top = m_insets.top() + m_tops[n];
        if (top > clip.bottom())
            break;
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int start = selection.cursor.selectionStart() - position;
            const int end = selection.cursor.selectionEnd() - position;
            if (start < length && end > 0 && end > start)
                selections.append({std::max(start, 0), std::min(end, length) - std::max(start, 0), selection.format});
        }
        const QPointF offset(0, top);
        block.layout()->draw(painter, offset, selections, clip);
        if (context.cursorPosition >= position && context.cursorPosition < position + length)
            block.layout()->drawCursor(painter, offset, context.cursorPosition - position);
    }
}

int PreviewTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    if (m_heights.empty())
        return -1;
    const qreal y = point.y() - m_insets.top();
    const std::size_t n = blockAt(y);
    if (accuracy == Qt::ExactHit && (y < m_tops[n] || y >= m_tops[n] + m_heights[n]))
        return -1;
    const QTextBlock block = document()->findBlockByNumber(int(n));
    const QTextLayout* layout = block.layout();
    const QPointF local(point.x(), y - m_tops[n]);
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (local.y() >= line.y() + line.height() && i + 1 < layout->lineCount())
            continue;
        if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(local))
            return -1;
        return block.position() + line.xToCursor(local.x());
    }
    return block.position();
}

}
