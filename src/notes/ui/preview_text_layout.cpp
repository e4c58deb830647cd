#include "notes/ui/preview_text_layout.h"

#include "notes/ui/background_slice.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace qm {

namespace {

// After the width or the whole text changes, the blocks down to this height are laid out at once.
constexpr qreal kFirstScreenHeight = 2000;
// An edit of up to this many blocks and units (a tick, a re-render's lines)
// is laid out at once; a longer stretch as it shows and in the background.
// Qt lays a long run without spaces out slowly: a re-render of a long
// paragraph of those is few blocks but many units.
constexpr int kBlocksLaidOutAtOnce = 256;
constexpr int kUnitsLaidOutAtOnce = 16 * 1024;

constexpr qreal kEverything = std::numeric_limits<int>::max();

}

PreviewTextLayout::PreviewTextLayout(QTextDocument* document, GuessedBlocks blocks)
    : QAbstractTextDocumentLayout(document)
    , m_given(std::move(blocks))
{
    m_layOutRest.setInterval(0);
    connect(&m_layOutRest, &QTimer::timeout, this, &PreviewTextLayout::layOutSome);
    // Nothing is laid out until the document takes this layout and says so.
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
    if (ensureLaidOut(block))
        const_cast<PreviewTextLayout*>(this)->startLayingOutRest();
    const auto n = std::size_t(number);
    return {0, m_insets.top() + m_heights.top(n), std::max<qreal>(m_width, 0), m_heights.height(n)};
}

void PreviewTextLayout::stop()
{
    m_isStopped = true;
    m_layOutRest.stop();
}

void PreviewTextLayout::setRecoloring(const QColor& from, const QColor& to)
{
    const bool recolors = from.isValid() && to.isValid() && from.rgba() != to.rgba();
    const QColor newFrom = recolors ? from : QColor();
    const QColor newTo = recolors ? to : QColor();
    if (newFrom == m_recoloredFrom && newTo == m_recoloredTo)
        return;
    m_recoloredFrom = newFrom;
    m_recoloredTo = newTo;
    emit update(QRectF(0, 0, kEverything, kEverything));
}

void PreviewTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (m_isStopped)
        return;
    const qreal oldHeight = contentHeight();
    QTextDocument& text = *document();
    const qreal width = text.pageSize().width();
    // The whole text reported as added is a new page size, text option, font
    // or layout: when it is the one laid out for, the heights stand, and each
    // block is laid out again from its formats as it shows and in the background.
    const bool isAllText = from == 0 && charsRemoved == 0 && charsAdded == text.characterCount();
    if (isAllText && width == m_width && isLaidOutFor(text)) {
        m_states.assign(m_states.size(), Guessed);
        m_unlaidCount = m_states.size();
        m_firstUnlaid = 0;
        startLayingOutRest();
        emit update(QRectF(0, 0, kEverything, kEverything));
        return;
    }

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
    const auto at = std::size_t(first.blockNumber());
    const qreal top = m_insets.top() + m_heights.top(at);
    const qreal oldSpanHeight = m_heights.top(at + std::size_t(oldSpan)) - m_heights.top(at);
    m_unlaidCount -= std::size_t(std::count(m_states.begin() + qsizetype(at),
                                            m_states.begin() + qsizetype(at) + oldSpan, Guessed));
    const int spanUnits = last.position() + last.length() - first.position();
    const bool laysOutNow = (newSpan <= kBlocksLaidOutAtOnce && spanUnits <= kUnitsLaidOutAtOnce) || m_width <= 0;
    std::vector<qreal> heights;
    heights.reserve(std::size_t(newSpan));
    for (QTextBlock block = first;; block = block.next()) {
        heights.push_back(laysOutNow ? layOutBlock(block) : m_guess.height(block.length()));
        if (block == last)
            break;
    }
    m_heights.replace(at, std::size_t(oldSpan), heights);
    m_states.erase(m_states.begin() + qsizetype(at), m_states.begin() + qsizetype(at) + oldSpan);
    m_states.insert(m_states.begin() + qsizetype(at), std::size_t(newSpan), laysOutNow ? LaidOut : Guessed);
    m_firstUnlaid = std::min(m_firstUnlaid, at);
    if (!laysOutNow) {
        m_unlaidCount += std::size_t(newSpan);
        startLayingOutRest();
    }
    reportSize(oldHeight);
    // What follows moved only when the edited blocks changed in height.
    const qreal spanHeight = m_heights.top(at + std::size_t(newSpan)) - m_heights.top(at);
    emit update(QRectF(0, top, kEverything, spanHeight == oldSpanHeight ? spanHeight : kEverything));
}

void PreviewTextLayout::setInsets(const QMarginsF& insets)
{
    if (insets == m_insets)
        return;
    m_insets = insets;
    // Not before the document has this layout: it lays the text out then.
    if (m_heights.size() > 0)
        relayOutAll();
}

void PreviewTextLayout::relayOutAll()
{
    const qreal oldHeight = contentHeight();
    QTextDocument& text = *document();
    m_font = text.defaultFont();
    m_textOption = text.defaultTextOption();
    m_guess = BlockHeightGuess::of(m_font, m_width, m_insets);
    const bool hasWidth = m_width > 0;
    const auto blockCount = std::size_t(text.blockCount());
    if (hasWidth && m_given.heights.size() == blockCount && m_given.guess == m_guess) {
        // Guessed for this very page by whoever wrote the text.
        m_heights = std::move(m_given.heights);
    } else if (hasWidth && m_given.lengths.size() == blockCount) {
        m_heights = m_guess.heightsOf(m_given.lengths);
    } else {
        std::vector<qreal> heights;
        heights.reserve(blockCount);
        for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
            heights.push_back(hasWidth ? m_guess.height(block.length()) : layOutBlock(block));
        m_heights.assign(std::move(heights));
    }
    // Good for the text as it was given only.
    if (hasWidth)
        m_given = {};
    m_states.assign(m_heights.size(), hasWidth ? Guessed : LaidOut);
    m_unlaidCount = hasWidth ? m_heights.size() : 0;
    m_firstUnlaid = 0;
    // The top of the text at once: it is what a view shows first.
    for (QTextBlock block = text.begin(); hasWidth && block.isValid(); block = block.next()) {
        if (m_heights.top(std::size_t(block.blockNumber())) >= kFirstScreenHeight)
            break;
        ensureLaidOut(block);
    }
    m_sizeChanged = false;
    startLayingOutRest();
    reportSize(oldHeight);
    emit update(QRectF(0, 0, kEverything, kEverything));
}

bool PreviewTextLayout::ensureLaidOut(const QTextBlock& block) const
{
    const auto n = std::size_t(block.blockNumber());
    if (n >= m_states.size() || m_states[n] == LaidOut)
        return false;
    setHeight(n, layOutBlock(block), LaidOut);
    return true;
}

void PreviewTextLayout::setHeight(std::size_t n, qreal height, BlockState state) const
{
    if (height != m_heights.height(n)) {
        m_heights.set(n, height);
        m_sizeChanged = true;
    }
    if (m_states[n] == Guessed)
        --m_unlaidCount;
    m_states[n] = state;
}

bool PreviewTextLayout::isLaidOutFor(const QTextDocument& text) const
{
    const QTextOption& option = text.defaultTextOption();
    return m_heights.size() == std::size_t(text.blockCount()) && text.defaultFont() == m_font
        && option.alignment() == m_textOption.alignment() && option.wrapMode() == m_textOption.wrapMode()
        && option.flags() == m_textOption.flags() && option.tabStopDistance() == m_textOption.tabStopDistance()
        && option.tabs() == m_textOption.tabs() && option.textDirection() == m_textOption.textDirection()
        && option.useDesignMetrics() == m_textOption.useDesignMetrics();
}

qreal PreviewTextLayout::layOutBlock(const QTextBlock& block) const
{
    QTextLayout* layout = block.layout();
    // The view gives its width once shown; laying a long note out for no width would be wasted.
    if (m_width <= 0) {
        layout->clearLayout();
        return 0;
    }
    return layOutLines(*layout, block);
}

qreal PreviewTextLayout::measureBlock(const QTextBlock& block) const
{
    if (m_width <= 0)
        return 0;
    // As the block's own layout sees it: its text and formats over the document's font.
    m_measuring.setText(block.text());
    m_measuring.setFont(m_font);
    m_measuring.setFormats(block.textFormats());
    return layOutLines(m_measuring, block);
}

qreal PreviewTextLayout::layOutLines(QTextLayout& layout, const QTextBlock& block) const
{
    layout.setTextOption(document()->defaultTextOption());
    const qreal indent = block.blockFormat().leftMargin();
    const qreal available = std::max<qreal>(1, m_width - m_insets.left() - m_insets.right() - indent);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(available);
        line.setPosition(QPointF(m_insets.left() + indent, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

void PreviewTextLayout::reportSize(qreal oldHeight)
{
    if (contentHeight() != oldHeight)
        emit documentSizeChanged(documentSize());
}

void PreviewTextLayout::startLayingOutRest()
{
    if ((m_unlaidCount > 0 || m_sizeChanged) && !m_layOutRest.isActive())
        m_layOutRest.start();
}

void PreviewTextLayout::layOutSome()
{
    QElapsedTimer slice;
    slice.start();
    // Blocks laid out on demand since the last pass changed the size.
    if (std::exchange(m_sizeChanged, false))
        emit documentSizeChanged(documentSize());
    if (m_unlaidCount == 0) {
        m_layOutRest.stop();
        return;
    }
    qreal reportedHeight = contentHeight();
    std::size_t n = m_firstUnlaid;
    QTextBlock block = document()->findBlockByNumber(int(n));
    // Where the blocks measured in this pass start, and by how much those
    // since the last block measured before changed in height.
    std::optional<qreal> top;
    qreal change = 0;
    bool hasChanged = false;
    // Reported for each run of blocks measured in turn: the blocks a view
    // shows were laid out before, so a run ends where the view starts, and
    // the view moves by what changed above it only.
    const auto reportRun = [&] {
        if (change == 0)
            return;
        hasChanged = true;
        reportSize(reportedHeight);
        reportedHeight = contentHeight();
        emit heightChangedAbove(m_insets.top() + m_heights.top(n) - change, change);
        change = 0;
    };
    while (block.isValid() && m_unlaidCount > 0 && slice.elapsed() < kBackgroundSliceMilliseconds) {
        if (m_states[n] == Guessed) {
            const qreal guess = m_heights.height(n);
            if (!top)
                top = m_insets.top() + m_heights.top(n);
            setHeight(n, measureBlock(block), Measured);
            change += m_heights.height(n) - guess;
        } else {
            reportRun();
        }
        block = block.next();
        ++n;
    }
    reportRun();
    m_firstUnlaid = block.isValid() ? n : 0;
    if (!block.isValid() && m_unlaidCount > 0)
        m_unlaidCount = std::size_t(std::count(m_states.begin(), m_states.end(), Guessed));
    m_sizeChanged = false;
    if (m_unlaidCount == 0)
        m_layOutRest.stop();
    if (hasChanged)
        emit update(QRectF(0, *top, kEverything, kEverything));
}

void PreviewTextLayout::draw(QPainter* painter, const PaintContext& context)
{
    if (m_heights.size() == 0)
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    painter->setPen(context.palette.color(QPalette::Text));
    std::size_t n = m_heights.blockAt(clip.top() - m_insets.top());
    for (QTextBlock block = document()->findBlockByNumber(int(n)); block.isValid() && n < m_heights.size();
         block = block.next(), ++n) {
        ensureLaidOut(block);
        const qreal top = m_insets.top() + m_heights.top(n);
        if (top > clip.bottom())
            break;
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        // First, so that a selection or a find highlight paints over it. Runs
        // next to each other go as one: Qt paints no text twice, and skips a
        // range whose edge touches one painted before.
        if (isRecoloring()) {
            QTextCharFormat recolored;
            recolored.setForeground(m_recoloredTo);
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().foreground().color().rgba() != m_recoloredFrom.rgba())
                    continue;
                const int start = fragment.position() - position;
                if (!selections.isEmpty() && selections.last().start + selections.last().length == start)
                    selections.last().length += fragment.length();
                else
                    selections.append({start, fragment.length(), recolored});
            }
        }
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
    if (m_sizeChanged)
        const_cast<PreviewTextLayout*>(this)->startLayingOutRest();
}

int PreviewTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    if (m_heights.size() == 0)
        return -1;
    const qreal y = point.y() - m_insets.top();
    const std::size_t n = m_heights.blockAt(y);
    const QTextBlock block = document()->findBlockByNumber(int(n));
    if (ensureLaidOut(block))
        const_cast<PreviewTextLayout*>(this)->startLayingOutRest();
    const qreal top = m_heights.top(n);
    if (accuracy == Qt::ExactHit && (y < top || y >= top + m_heights.height(n)))
        return -1;
    const QTextLayout* layout = block.layout();
    const QPointF local(point.x(), y - top);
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
