/*
 * Paints a rounded outline over the parent's whole area while targeted and stays hidden otherwise;
 * setTargeted fits it to the parent on each showing, so it needs a parent.
 */
#include "shell/drop_highlight_view.h"

#include <QPainter>

namespace qm {

DropHighlightView::DropHighlightView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void DropHighlightView::setTargeted(bool targeted)
{
    if (targeted == m_isTargeted)
        return;
    m_isTargeted = targeted;
    if (targeted) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(targeted);
}

void DropHighlightView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void DropHighlightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, 3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The inset keeps the 3-pixel line inside the widget: 200 by 100 gives a 184 by 84 frame.
    painter.drawRoundedRect(QRectF(rect()).adjusted(8, 8, -8, -8), 8, 8);
}

}
