/*
 * Carries out find and focus requests on the text views: the search model picks a match from the
 * text and the current selection, and the view then selects and centres it.
 */
#include "notes/ui/note_text_view_requests.h"

#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"

#include "platform/soft_break_plain_text_edit.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

namespace qm {

namespace NoteTextViewRequests {

namespace {

// Puts the caret's line in the middle of the view, so the lines around a
// match show too, as find in the text editor does.
void centerCaret(QTextEdit* view)
{
    view->ensureCursorVisible();
    QScrollBar* bar = view->verticalScrollBar();
    // The caret's position is relative to the viewport: at 380 in a view 400 high, the bar moves
    // on by 180. The bar limits the value, so lines near either end stay off centre.
    bar->setValue(bar->value() + view->cursorRect().center().y() - view->viewport()->height() / 2);
}

}

void perform(NoteSearchModel& search, const NoteSearchRequest& request, SoftBreakPlainTextEdit* view,
             QStringView noteText)
{
    const SoftBreakPlainTextEdit::FileSelection selected = view->fileSelection();
    // An empty query still goes to the model, but with an empty text.
    const QStringView text = request.query.isEmpty() ? QStringView() : noteText;
    const std::optional<TextRange> match =
        search.perform(request, text, {selected.start, selected.end - selected.start});
    if (!match)
        return;
    view->selectFileText({match->location, match->end()});
    view->centerCursor();
}

void perform(NoteSearchModel& search, const NoteSearchRequest& request, QTextEdit* view)
{
    // Positions in a QTextDocument are UTF-16 units of its raw text (blocks end in U+2029).
    QTextCursor cursor = view->textCursor();
    // The model takes a start and a length, not two ends.
    const TextRange selection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    const QString text = request.query.isEmpty() ? QString() : view->document()->toRawText();
    const std::optional<TextRange> match = search.perform(request, text, selection);
    if (!match)
        return;
    cursor.setPosition(int(match->location));
    cursor.setPosition(int(match->end()), QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    centerCaret(view);
}

void applyFocusRequest(NoteEditorFormatting& formatting, QWidget* view, const QString& documentID)
{
    // The callbacks hold a guarded pointer that turns null when the view is deleted. The second
    // uses it untested, so it may run only where the first has just returned true.
    QPointer<QWidget> target(view);
    formatting.applyFocusRequest(
        view, documentID, [target] { return target && target->isVisible(); },
        [target] {
            target->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        });
}

}

}
