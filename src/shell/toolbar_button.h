#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace qm {

// A plain, bezel-less toolbar button with its help text and accessibility label.
QToolButton* makeToolbarButton(QWidget* parent, const QString& help, const QString& accessibleName);

}
