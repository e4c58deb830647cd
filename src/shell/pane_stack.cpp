/*
 * Makes a stacked widget act as if it held only its current pane, both for assistive tools and for
 * its minimum size. A factory gives each PaneStack an accessible interface that looks up the
 * current pane on every call, so nothing needs refreshing after a switch.
 */
#include "shell/pane_stack.h"

#include <QAccessibleWidget>

namespace qm {

namespace {

// Offers the current pane as the only child.
class PaneStackAccessible : public QAccessibleWidget {
public:
    explicit PaneStackAccessible(PaneStack* stack)
        : QAccessibleWidget(stack, QAccessible::LayeredPane)
    {
    }

    int childCount() const override { return current() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && current() ? QAccessible::queryAccessibleInterface(current()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && current() && child->object() == current() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* shown = child(0);
        // Both the point and the rectangle are in screen coordinates, so no mapping is needed.
        return shown && shown->rect().contains(x, y) ? shown : nullptr;
    }

private:
    QWidget* current() const { return static_cast<PaneStack*>(widget())->currentWidget(); }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    // Qt asks the factory about other classes too; null leaves those to their usual interfaces.
    if (className == QLatin1String(PaneStack::staticMetaObject.className()) && object && object->isWidgetType())
        return new PaneStackAccessible(static_cast<PaneStack*>(object));
    return nullptr;
}

}

PaneStack::PaneStack(QWidget* parent)
    : QStackedWidget(parent)
{
    // Installing it again is ignored.
    QAccessible::installFactory(makeInterface);
    // The minimum size depends on the shown pane, so a switch must make the parent layout ask
    // again.
    connect(this, &QStackedWidget::currentChanged, this, &QWidget::updateGeometry);
}

QSize PaneStack::minimumSizeHint() const
{
    const QWidget* shown = currentWidget();
    if (!shown)
        return {};
    // A hint of 300 by 200 with a fixed minimum width of 400 gives 400 by 200.
    QSize needed = shown->minimumSizeHint();
    // A size the pane fixes itself wins over its hint.
    if (shown->minimumWidth() > 0)
        needed.setWidth(shown->minimumWidth());
    if (shown->minimumHeight() > 0)
        needed.setHeight(shown->minimumHeight());
    return needed;
}

}
