#pragma once

#include <QString>

class QAccessibleInterface;
class QWidget;

namespace qm {

// Reaches a window's controls the way an assistive tool does: through the
// accessibility tree, by the names the controls carry.
namespace AccessibleTree {

// The first element below `window` with that name that is not hidden; null when none.
QAccessibleInterface* find(QWidget* window, const QString& name);
// The widget behind the named element; null when none.
QWidget* findWidget(QWidget* window, const QString& name);
// Presses the named element, or toggles it when it toggles, and waits for the
// click; false when it is missing, disabled or cannot be pressed.
bool press(QWidget* window, const QString& name);

}

}
