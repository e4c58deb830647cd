/*
 * Wraps one text view and reacts to pane changes and show events, which set the view's visibility
 * and retry the focus request.
 */
#include "notes/ui/note_text_view_host.h"

#include "notes/document/note_search_model.h"
#include "notes/ui/note_text_view_accessible.h"
#include "state/pane_activity.h"

#include <QEvent>
#include <QVBoxLayout>

namespace qm {

namespace {

QWidget* madeAfterAccessibility(const std::function<QWidget*()>& makeTextView)
{
    // Runs inside the member initializer, where the constructor's body would be too late to
    // install anything.
    NoteTextViewAccessible::install();
    return makeTextView();
}

}

NoteTextViewHost::NoteTextViewHost(const std::function<QWidget*()>& makeTextView, QWidget* parent)
    : QWidget(parent)
    , m_textView(madeAfterAccessibility(makeTextView))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
}

std::optional<NoteSearchRequest> NoteTextViewHost::newSearchRequest(const NoteSearchModel& search)
{
    const std::optional<NoteSearchRequest>& request = search.request();
    if (!request || request->id == m_lastSearchRequestID)
        return std::nullopt;
    // Remembering the id makes a second call with the same request return nothing.
    m_lastSearchRequestID = request->id;
    return request;
}

void NoteTextViewHost::updatePaneVisibility()
{
    const bool isActive = PaneActivity::isPaneActive(this);
    // isHidden tells the view's own setting, whereas isVisible would also be false under a hidden
    // parent.
    if (m_textView->isHidden() == isActive)
        m_textView->setVisible(isActive);
}

bool NoteTextViewHost::event(QEvent* event)
{
    if (event->type() == PaneActivity::changeEventType()) {
        // Visibility comes first, because a hidden view cannot take the focus.
        updatePaneVisibility();
        applyFocusRequest();
    }
    return QWidget::event(event);
}

void NoteTextViewHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyFocusRequest();
}

}
