/*
 * Marks panes with a dynamic property and finds a widget's state by walking up its parents to the
 * nearest mark. A change of mark is sent synchronously to the widgets inside the pane.
 */
#include "state/pane_activity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace qm {

namespace {
constexpr const char* kProperty = "isPaneActive";
}

namespace PaneActivity {

int changeEventType()
{
    // Registered once, on the first call, so senders and receivers compare the same number.
    static const int type = QEvent::registerEventType();
    return type;
}

bool isPaneActive(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kProperty);
        if (value.isValid())
            return value.toBool();
    }
    return true;
}

void setPaneActive(QWidget* pane, bool active)
{
    // The old mark is read before it is overwritten, and the new one is in place before the events
    // go out, so handlers that call isPaneActive() see the new state. A first mark has no valid
    // old value and sends events even for true.
    const QVariant previous = pane->property(kProperty);
    pane->setProperty(kProperty, active);
    if (previous.isValid() && previous.toBool() == active)
        return;
    const auto children = pane->findChildren<QWidget*>();
    for (QWidget* child : children) {
        QEvent event(static_cast<QEvent::Type>(changeEventType()));
        QCoreApplication::sendEvent(child, &event);
    }
}

}

}
