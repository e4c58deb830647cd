/*
 * Draws the line numbers by asking the text view where its paragraphs lie, and keeps no line data
 * of its own. The view's updateRequest and blockCountChanged signals trigger repaints, and each
 * paint walks the paragraphs on screen through labelsWithin. The width takes a separate path: a
 * new font or line count reaches updateRuleThickness, whose signal lets the text view move its
 * viewport and resize the ruler. Line positions arrive in viewport coordinates and are shifted by
 * textViewportTop.
 */
#include "text_editor/ui/line_number_ruler_view.h"

#include "text_editor/ui/highlighted_syntax_editor.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr int kLabelInset = 8;
// kLabelInset of these pixels lie right of the number, which leaves about 12 on its left when it
// fills the measured width.
constexpr int kExtraWidth = 20;

// Zero has one digit; 1000 is divided three times and gives 4.
int decimalDigits(qsizetype n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}
}

LineNumberRulerView::LineNumberRulerView(HighlightedSyntaxEditor* textView)
    : QWidget(textView)
    , m_textView(textView)
    , m_numberFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
    , m_numberColor(textView->palette().color(QPalette::PlaceholderText))
{
    m_numberFont.setPointSizeF(12);
    // Qt no longer clears the background, so paintEvent has to fill the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Scrolling, editing and relayout all come through updateRequest; typing
    // in a line repaints the numbers beside it only.
    connect(textView, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // The request is in viewport coordinates: if the viewport starts 3 pixels below the
        // ruler's top, a y of 40 becomes 43.
        const int top = textViewportTop();
        if (dy != 0 || rect.height() >= m_textView->viewport()->height())
            update();
        else
            update(0, top + rect.y(), width(), rect.height());
    });
    // Lines added or removed move the numbers below them.
    connect(textView, &QPlainTextEdit::blockCountChanged, this, [this] {
        updateRuleThickness();
        update();
    });
}

// Viewport and ruler are both children of the text view, so their y values share one origin.
int LineNumberRulerView::textViewportTop() const { return m_textView->viewport()->y() - y(); }

void LineNumberRulerView::setNumberFont(const QFont& font)
{
    if (font == m_numberFont)
        return;
    m_numberFont = font;
    updateRuleThickness();
    update();
}

void LineNumberRulerView::setNumberColor(const QColor& color)
{
    if (color == m_numberColor)
        return;
    m_numberColor = color;
    update();
}

void LineNumberRulerView::setGutterColor(const QColor& color)
{
    if (color == m_gutterColor)
        return;
    m_gutterColor = color;
    update();
}

void LineNumberRulerView::updateRuleThickness() { updateRuleThickness(m_textView->lineCount()); }

void LineNumberRulerView::updateRuleThickness(qsizetype lineCount)
{
    // The minimum of three keeps the text from shifting sideways while it grows from 1 to 999
    // lines.
    const int digits = std::max(3, decimalDigits(lineCount));
    // Measured once per number of digits and font: this runs at every keystroke.
    if (digits == m_measuredDigits && m_numberFont == m_measuredFont)
        return;
    m_measuredDigits = digits;
    m_measuredFont = m_numberFont;
    const qreal sampleWidth = QFontMetricsF(m_numberFont, this).horizontalAdvance(QString(digits, QLatin1Char('8')));
    // Three eights of 7.2 pixels make 21.6, rounded up to 22, so the gutter is 42 wide.
    const int thickness = int(std::ceil(sampleWidth)) + kExtraWidth;
    if (std::abs(thickness - m_ruleThickness) <= 0.5)
        return;
    // Stored before the signal, because the editor's layoutRuler reads ruleThickness() while
    // handling it.
    m_ruleThickness = thickness;
    emit ruleThicknessChanged(thickness);
}

QList<LineNumberRulerView::Label> LineNumberRulerView::visibleLabels() const { return labelsWithin(rect()); }

QList<LineNumberRulerView::Label> LineNumberRulerView::labelsWithin(const QRect& area) const
{
    QList<Label> labels;
    const qreal viewportTop = textViewportTop();
    const qreal viewportHeight = m_textView->viewport()->height();
    // Starting at the first line on screen and stopping below the area ties the cost to what is
    // shown, not to the text's length.
    for (QTextBlock block = m_textView->firstVisibleLine(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF line = m_textView->lineGeometry(block);
        if (line.top() > viewportHeight || viewportTop + line.top() > area.bottom())
            break;
        if (viewportTop + line.bottom() < area.top())
            continue;
        // A paragraph that goes on with a long line cut for the view has no number.
        const std::optional<qsizetype> number = m_textView->lineNumber(block);
        if (!number)
            continue;
        // Centred on the line's first row, as wrapped lines have several.
        const QTextLayout* layout = block.layout();
        // A paragraph not laid out yet has no rows, so its whole height stands in.
        const qreal firstRowHeight = layout && layout->lineCount() > 0 ? layout->lineAt(0).height() : line.height();
        labels.append({int(*number), viewportTop + line.top() + firstRowHeight * 0.5});
    }
    return labels;
}

void LineNumberRulerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_gutterColor);
    painter.setFont(m_numberFont);
    painter.setPen(m_numberColor);
    const QFontMetricsF metrics(m_numberFont, this);
    for (const Label& label : labelsWithin(event->rect())) {
        const QString text = QString::number(label.number);
        const qreal width = metrics.horizontalAdvance(text);
        // drawText wants the baseline: a centre of 41 with height 16 and ascent 12 gives 41 - 8 +
        // 12 = 45.
        const qreal baseline = label.centreY - metrics.height() * 0.5 + metrics.ascent();
        painter.drawText(QPointF(this->width() - width - kLabelInset, baseline), text);
    }
}

}
