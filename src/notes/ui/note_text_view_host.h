#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm {

class NoteSearchModel;
struct NoteSearchRequest;

// What the source editor and the preview share around their text view: the
// view fills them; it hides while their pane is not the one shown, keeping
// its text and state; a focus request is tried again once it shows; and a
// find request is carried out once per request and note.
class NoteTextViewHost : public QWidget {
    Q_OBJECT
protected:
    // The view is made once the notes' text-view accessibility is in place:
    // Qt keeps the first interface it makes for a widget, and the view's own
    // set-up may already ask for one.
    NoteTextViewHost(const std::function<QWidget*()>& makeTextView, QWidget* parent);

    QWidget* hostedView() const { return m_textView; }

    // Gives the keyboard to the view when the window asked for its note.
    virtual void applyFocusRequest() = 0;

    // The search model's request when this host has not carried it out yet; it then counts as carried out.
    std::optional<NoteSearchRequest> newSearchRequest(const NoteSearchModel& search);
    // Another note: the current request is carried out once more.
    void forgetSearchRequest() { m_lastSearchRequestID.reset(); }

    void updatePaneVisibility();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_textView;
    std::optional<QUuid> m_lastSearchRequestID;
};

}
