#include "notes/ui/note_text_view_requests.h"

#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

namespace qm {

namespace NoteTextViewRequests {

namespace {

// Puts the caret's line in the middle of the view, so the lines around a
// match show too, as find in the text editor does.
void centerCaret(QPlainTextEdit* view) { view->centerCursor(); }

void centerCaret(QTextEdit* view)
{
    view->ensureCursorVisible();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->value() + view->cursorRect().center().y() - view->viewport()->height() / 2);
}

// Positions in a QTextDocument are UTF-16 units of its raw text (blocks end in U+2029).
template <typename View>
void performOn(NoteSearchModel& search, const NoteSearchRequest& request, View* view)
{
    QTextCursor cursor = view->textCursor();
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

}

void perform(NoteSearchModel& search, const NoteSearchRequest& request, QPlainTextEdit* view)
{
    performOn(search, request, view);
}

void perform(NoteSearchModel& search, const NoteSearchRequest& request, QTextEdit* view)
{
    performOn(search, request, view);
}

void applyFocusRequest(NoteEditorFormatting& formatting, QWidget* view, const QString& documentID)
{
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
