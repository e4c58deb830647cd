/*
 * Draws one tab by hand and turns clicks on its drawn title and close button into the onSelect and
 * onClose callbacks. setContent takes in new state and works out what must be measured, laid out,
 * announced or repainted. Painting, hit testing and tooltips share the rectangles of partRect,
 * which rest on the title size stored by measureTitle. Mouse, keyboard and assistive presses all
 * end in trigger.
 */
#include "text_editor/ui/tab_item.h"

#include "platform/symbol_icons.h"
#include "text_editor/ui/tab_item_accessible.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace qm {

namespace {
constexpr int kDotSize = 8;
constexpr int kCloseSymbolSize = 9;
constexpr int kClosePadding = 2;
// 9 + 2 * 2 = 13 pixels: the area that takes clicks is larger than the symbol drawn in it.
constexpr int kCloseSize = kCloseSymbolSize + 2 * kClosePadding;
constexpr int kHorizontalMargin = 12;
constexpr int kVerticalMargin = 6;
constexpr int kSpacing = 4;
constexpr qreal kSelectedBackgroundOpacity = 0.2;
}

TabItem::TabItem(QWidget* parent)
    : QWidget(parent)
{
    // The title's 12-point font comes from the strip, set there once for all tabs.
    TabItemAccessible::install();
    // Tab reaches the tab but a mouse click doesn't, so clicking a tab takes no keyboard focus
    // from another widget.
    setFocusPolicy(Qt::TabFocus);
}

void TabItem::setContent(const QString& name, bool isSelected, bool isEdited, const ThemeColors& colors)
{
    // Nothing changed, so no layout or repaint. Before the first call the fields hold only
    // defaults, which could equal the arguments, hence the m_hasContent test.
    if (m_hasContent && name == m_name && isSelected == m_isSelected && isEdited == m_isEdited && colors == m_colors)
        return;
    // All three flags compare with the old fields, so they must be worked out before the fields
    // are overwritten.
    const bool colorsChanged = !m_hasContent || colors != m_colors;
    // The first content is not a change of name, so it is measured but not announced.
    const bool namesChanged = m_hasContent && (name != m_name || isEdited != m_isEdited);
    const bool sizeChanged = !m_hasContent || name != m_name || isEdited != m_isEdited;
    m_hasContent = true;
    m_name = name;
    m_isSelected = isSelected;
    m_isEdited = isEdited;
    m_colors = colors;

    if (colorsChanged)
        m_closeIcon = SymbolIcons::icon(QStringLiteral("xmark"), colors.tabText);
    // The edited flag counts as a size change because the dot widens the tab. Selection and colors
    // leave the size alone and need only the repaint below.
    if (sizeChanged) {
        measureTitle();
        updateGeometry();
    }
    // Comes after the fields are stored, since partName builds the names from them.
    if (namesChanged)
        TabItemAccessible::notifyNamesChanged(this);
    update();
}

QString TabItem::partName(Part part) const
{
    switch (part) {
    case Part::title:
        return m_isEdited ? m_name + QStringLiteral(", edited") : m_name;
    case Part::close:
        return QStringLiteral("Close ") + m_name;
    case Part::none:
        break;
    }
    return {};
}

// Measured once per name: thousands of tabs laid out again and again would
// otherwise shape their titles each time.
void TabItem::measureTitle()
{
    const QFontMetrics metrics(font());
    m_titleSize = {metrics.horizontalAdvance(m_name), metrics.height()};
}

// For a title 50 wide the width is 12 + 50 + 4 + 13 + 12 = 91, or 103 with the dot and its gap.
// The sums must match partRect: there the edited close button starts at 78 and ends at 91, which
// leaves the right margin of 12.
QSize TabItem::sizeHint() const
{
    int width = kHorizontalMargin + m_titleSize.width() + kSpacing + kCloseSize + kHorizontalMargin;
    if (m_isEdited)
        width += kDotSize + kSpacing;
    const int height = std::max({m_titleSize.height(), kCloseSize, kDotSize}) + 2 * kVerticalMargin;
    return {width, height};
}

QSize TabItem::minimumSizeHint() const { return sizeHint(); }

// A row centred vertically: title, the dot while edited, the close button.
QRect TabItem::partRect(Part part) const
{
    // With a title 16 high the tab is 16 + 2 * 6 = 28 high and the middle is 14, so the title
    // starts at y = 6 and the close button at 14 - 6 = 8. Parts are placed from the left edge, so
    // extra width stays empty on the right.
    const int middle = height() / 2;
    const int afterTitle = kHorizontalMargin + m_titleSize.width() + kSpacing;
    switch (part) {
    case Part::title:
        return {kHorizontalMargin, middle - m_titleSize.height() / 2, m_titleSize.width(), m_titleSize.height()};
    case Part::close: {
        const int x = m_isEdited ? afterTitle + kDotSize + kSpacing : afterTitle;
        return {x, middle - kCloseSize / 2, kCloseSize, kCloseSize};
    }
    case Part::none:
        break;
    }
    return {};
}

// The margins, the gaps and the dot belong to no part and give none. The rectangle of none is
// empty, so it could never contain a point.
TabItem::Part TabItem::partAt(const QPoint& position) const
{
    for (const Part part : {Part::title, Part::close}) {
        if (partRect(part).contains(position))
            return part;
    }
    return Part::none;
}

void TabItem::trigger(Part part)
{
    // Part::none also picks onClose here; the test below keeps it from running. A callback that
    // was not set is skipped.
    const std::function<void()>& action = part == Part::title ? onSelect : onClose;
    if (part != Part::none && action)
        action();
}

void TabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_isSelected) {
        QColor fill = m_colors.tabSelected;
        fill.setAlphaF(kSelectedBackgroundOpacity);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    if (m_isEdited) {
        const QRect title = partRect(Part::title);
        painter.setBrush(QColor(Qt::gray));
        // QRect::right() is the last pixel inside, hence the + 1. For a title 50 wide the dot
        // starts at 61 + 1 + 4 = 66, the place the close button has in a tab without a dot.
        painter.drawEllipse(title.right() + 1 + kSpacing, height() / 2 - kDotSize / 2, kDotSize, kDotSize);
    }
    painter.setPen(titleColor());
    painter.drawText(partRect(Part::title), Qt::AlignCenter | Qt::TextSingleLine, m_name);
    const QRect close = partRect(Part::close);
    m_closeIcon.paint(&painter, close.adjusted(kClosePadding, kClosePadding, -kClosePadding, -kClosePadding));
    if (hasFocus() && m_focusedPart != Part::none) {
        // Without antialiasing the dotted line stays one pixel sharp. The adjusted rectangle puts
        // it just outside the part on all four sides.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(partRect(m_focusedPart).adjusted(-1, -1, 0, 0));
    }
}

// A click is a press and a release on the same part, as on a button.
void TabItem::mousePressEvent(QMouseEvent* event)
{
    // A press of another button sets none, so it also cancels a left click that is under way.
    m_pressedPart = event->button() == Qt::LeftButton ? partAt(event->position().toPoint()) : Part::none;
    if (m_pressedPart == Part::none)
        event->ignore();
}

void TabItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The pressed part is cleared before the action runs, and also when the release lands
    // elsewhere, so no press is left over for a later release.
    const Part pressed = std::exchange(m_pressedPart, Part::none);
    if (pressed != Part::none && partAt(event->position().toPoint()) == pressed)
        trigger(pressed);
}

void TabItem::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && m_focusedPart != Part::none) {
        // Key repeats are swallowed without arming, so holding the key down gives one click, on
        // release.
        if (!event->isAutoRepeat())
            m_isSpacePressed = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void TabItem::keyReleaseEvent(QKeyEvent* event)
{
    // The release counts only if the press was made on this part: setFocusedPart and focusOutEvent
    // clear the flag in between. The exchange comes last so that other keys and repeats don't use
    // it up.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && !event->isAutoRepeat()
        && std::exchange(m_isSpacePressed, false)) {
        trigger(m_focusedPart);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Tab moves from the title to the close button before it leaves the tab;
// Shift+Tab comes in on the close button.
void TabItem::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setFocusedPart(event->reason() == Qt::BacktabFocusReason ? Part::close : Part::title);
}

void TabItem::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_isSpacePressed = false;
    m_focusedPart = Part::none;
    update();
}

bool TabItem::focusNextPrevChild(bool next)
{
    // Returning true tells Qt the move is done, so the widget keeps focus and no focus event
    // follows. From the close button forward, or the title backward, Qt moves on to another
    // widget.
    if (hasFocus() && next && m_focusedPart == Part::title) {
        setFocusedPart(Part::close);
        return true;
    }
    if (hasFocus() && !next && m_focusedPart == Part::close) {
        setFocusedPart(Part::title);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TabItem::setFocusedPart(Part part)
{
    m_focusedPart = part;
    m_isSpacePressed = false;
    update();
    // notifyFocus reads the part back from the tab, so m_focusedPart must be set first.
    TabItemAccessible::notifyFocus(this);
}

bool TabItem::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (partAt(help->pos()) == Part::close) {
            // Tooltips guess rich text and have no plain-text setting of their own.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(partName(Part::close), Qt::WhiteSpaceNoWrap),
                               this, partRect(Part::close));
        } else {
            // Hides a tip still open from the close button when the pointer rests on another spot
            // of the tab.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void TabItem::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The stored title size belongs to the old font. Before the first content there is no title to
    // measure.
    if (event->type() == QEvent::FontChange && m_hasContent) {
        measureTitle();
        updateGeometry();
    }
}

}
