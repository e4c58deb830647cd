/*
 * Finds controls by accessible name and operates them through their accessibility interfaces. Both
 * the widget lookup and the press start from the same depth-first search.
 */
#include "support/accessible_tree.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace qm {

namespace AccessibleTree {

namespace {
QAccessibleInterface* findBelow(QAccessibleInterface* element, const QString& name)
{
    // A hidden element hides everything below it too. The null check also covers a window that has
    // no accessibility interface.
    if (!element || element->state().invisible)
        return nullptr;
    // The element is tested before its children, so a parent wins over a child of the same name,
    // and the window itself can match.
    if (element->text(QAccessible::Name) == name)
        return element;
    for (int i = 0; i < element->childCount(); ++i) {
        if (QAccessibleInterface* found = findBelow(element->child(i), name))
            return found;
    }
    return nullptr;
}
}

QAccessibleInterface* find(QWidget* window, const QString& name)
{
    return findBelow(QAccessible::queryAccessibleInterface(window), name);
}

QWidget* findWidget(QWidget* window, const QString& name)
{
    QAccessibleInterface* element = find(window, name);
    // An element need not stand for a widget; the cast then gives null.
    return element ? qobject_cast<QWidget*>(element->object()) : nullptr;
}

bool press(QWidget* window, const QString& name)
{
    QAccessibleInterface* element = find(window, name);
    if (!element || element->state().disabled || !element->actionInterface())
        return false;
    const QStringList actions = element->actionInterface()->actionNames();
    // Press comes first, so toggling is used only when the element offers no press.
    for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
        if (actions.contains(action)) {
            element->actionInterface()->doAction(action);
            // A button pressed this way shows itself down for a moment and clicks after it.
            if (auto* button = qobject_cast<QAbstractButton*>(element->object()))
                return QTest::qWaitFor([button] { return !button->isDown(); });
            // Other elements have no down state to wait for, so the events already pending are
            // handled once before returning.
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

}

}
