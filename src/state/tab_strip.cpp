/*
 * Scrolls a single row of tabs sideways through a hidden horizontal scroll bar, which the
 * animation, direct jumps and the wheel all move. After a tab is added or renamed, layOutRow() has
 * to run before scrollTo(), because scrollTo() clamps to the range the bar has at that moment.
 */
#include "state/tab_strip.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace qm {

TabStrip::TabStrip(int scrollAnimationMilliseconds, QWidget* parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row takes its size from its own layout (SetFixedSize below), not from the viewport, so
    // it can grow wider than the strip and leave something to scroll.
    setWidgetResizable(false);

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(m_row);

    m_scrollAnimation = new QPropertyAnimation(horizontalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(scrollAnimationMilliseconds);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);
}

void TabStrip::layOutRow()
{
    // Tabs measure their new titles in pending layout requests; the row and
    // the scroll range follow once those ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_rowLayout->activate();
}

void TabStrip::scrollTo(int value)
{
    QScrollBar* bar = horizontalScrollBar();
    const int target = std::clamp(value, bar->minimum(), bar->maximum());
    // A running animation is stopped before anything else, or it would go on writing its own
    // values over the new position.
    m_scrollAnimation->stop();
    if (!isVisible()) {
        bar->setValue(target);
        return;
    }
    if (target == bar->value())
        return;
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    // Pixel deltas are used as they are. Otherwise the angle is divided by 4, so a common wheel
    // notch of 120 moves the row by 30 pixels.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    QScrollBar* bar = horizontalScrollBar();
    // Sideways movement wins when there is any, else the vertical one counts. The bar keeps the
    // result within its range.
    bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
    event->accept();
}

}
