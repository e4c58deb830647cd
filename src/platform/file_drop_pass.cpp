/*
 * Installs an event filter on a view's viewport that turns file drags away before the view can
 * handle them.
 */
#include "platform/file_drop_pass.h"

#include "platform/file_drop.h"

#include <QAbstractScrollArea>
#include <QDropEvent>

namespace qm {

namespace FileDrop {

namespace {

// Sits on the view's viewport, where drags arrive first.
class FileDropPass : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
            && isFileDrop(static_cast<QDropEvent*>(event)->mimeData())) {
            // Returning true keeps the event from the view; the ignored state lets Qt offer an
            // entering drag to the parent widgets.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}

void leaveToWindow(QAbstractScrollArea* view)
{
    view->viewport()->installEventFilter(new FileDropPass(view));
}

}

}
