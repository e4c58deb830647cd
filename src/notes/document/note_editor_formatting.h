#pragma once

#include "notes/document/note_formatting_request.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The pending formatting request and focus request of one notes window.
// The toolbar and dialogs post; the text view showing the named note acts.
class NoteEditorFormatting : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<NoteFormattingRequest>& request() const { return m_request; }
    void setRequest(std::optional<NoteFormattingRequest> request);
    // Posts a fresh request for the note.
    void post(const QString& documentID, const NoteFormattingAction& action);

    const std::optional<QString>& focusRequest() const { return m_focusRequest; }
    void setFocusRequest(std::optional<QString> documentID);

    // Removes `request` when it is still the pending one and tells whether it
    // is meant for `documentID`. A request already removed or replaced is
    // never carried out; one for another note is removed unexecuted.
    bool consume(const NoteFormattingRequest& request, const QString& documentID);

    // When the focus request names `documentID`, checks again on the next
    // turn of the event loop and, if it still does and `isInWindow` holds,
    // clears it and runs `takeFocus`. Nothing happens once `view` is gone;
    // a view not yet in a window leaves the request for a later call.
    void applyFocusRequest(QObject* view, const QString& documentID, std::function<bool()> isInWindow,
                           std::function<void()> takeFocus);

signals:
    void requestChanged();
    void focusRequestChanged();

private:
    std::optional<NoteFormattingRequest> m_request;
    std::optional<QString> m_focusRequest;
};

}
