/*
 * Holds at most one pending formatting request and one pending focus request, and signals whenever
 * either is set or cleared. A command is posted under a fresh id, and a view that acts on it first
 * hands it back to be consumed. Focus is granted a turn of the event loop later, after the
 * conditions are tested again.
 */
#include "notes/document/note_editor_formatting.h"

#include <QPointer>
#include <QTimer>

namespace qm {

void NoteEditorFormatting::setRequest(std::optional<NoteFormattingRequest> request)
{
    m_request = std::move(request);
    emit requestChanged();
}

void NoteEditorFormatting::post(const QString& documentID, const NoteFormattingAction& action)
{
    setRequest(NoteFormattingRequest::make(documentID, action));
}

void NoteEditorFormatting::setFocusRequest(std::optional<QString> documentID)
{
    m_focusRequest = std::move(documentID);
    emit focusRequestChanged();
}

bool NoteEditorFormatting::consume(const NoteFormattingRequest& request, const QString& documentID)
{
    // Comparing ids rather than contents keeps two equal commands posted in a row apart.
    if (!m_request || m_request->id != request.id)
        return false;
    setRequest(std::nullopt);
    return request.documentID == documentID;
}

void NoteEditorFormatting::applyFocusRequest(QObject* view, const QString& documentID,
                                             std::function<bool()> isInWindow, std::function<void()> takeFocus)
{
    if (m_focusRequest != documentID)
        return;
    QPointer<NoteEditorFormatting> model(this);
    QPointer<QObject> target(view);
    QTimer::singleShot(0, this, [model, target, documentID, isInWindow = std::move(isInWindow),
                                 takeFocus = std::move(takeFocus)] {
        if (!model || !target || model->m_focusRequest != documentID || !isInWindow())
            return;
        // Cleared before the callback runs, so the request is already gone when focus moves.
        model->setFocusRequest(std::nullopt);
        takeFocus();
    });
}

}
