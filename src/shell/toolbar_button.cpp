/*
 * Gives toolbar buttons one common look and behavior.
 */
#include "shell/toolbar_button.h"

#include <QToolButton>

namespace qm {

QToolButton* makeToolbarButton(QWidget* parent, const QString& help, const QString& accessibleName)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(accessibleName);
    button->setIconSize(QSize(18, 18));
    // Reached with Tab, but a click leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}
