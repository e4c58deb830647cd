/*
 * Lets assistive tools read, navigate and edit the two note text views through one template that
 * serves both. It keeps no text or selection of its own: each call asks the live view, its
 * document or its cursor. Offsets are character positions in the document, and they are clamped
 * before they reach a cursor. Once the factory is installed, Qt calls it with a class name and it
 * picks the matching view type.
 */
#include "notes/ui/note_text_view_accessible.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/preview_markdown_text_view.h"

#include <QAccessible>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qm {

namespace NoteTextViewAccessible {

namespace {

// Both views are text edits of Qt with the same cursor and geometry calls.
template <typename View>
class Interface : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit Interface(View* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    // The cast holds because the constructor takes a View and the factory chooses the type by
    // class name.
    View* view() const { return static_cast<View*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        // Asked anew on each call, so the editing interface comes and goes with the view's
        // read-only state.
        if (type == QAccessible::EditableTextInterface && !view()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        state.editable = !view()->isReadOnly();
        state.readOnly = view()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        // The value is the whole text; the name, description and other kinds come from the base
        // class.
        if (kind == QAccessible::Value)
            return view()->document()->toPlainText();
        return QAccessibleWidget::text(kind);
    }

    // ---- Actions
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The list can differ from one call to the next, because the view decides at that moment
        // whether it can toggle.
        if (view()->canToggleChecklistItem())
            names << toggleChecklistAction;
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name == toggleChecklistAction)
            view()->toggleChecklistItem();
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == toggleChecklistAction)
            return {QKeySequence(Qt::ControlModifier | Qt::Key_Return).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // ---- Text
    void selection(int index, int* start, int* end) const override
    {
        // A text view has at most one selection, with index 0. Any other index, or no selection,
        // yields the empty range 0 to 0.
        const QTextCursor cursor = view()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }

    int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
    // With only one selection to hold, adding one replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = view()->textCursor();
        cursor.clearSelection();
        view()->setTextCursor(cursor);
    }

    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = view()->textCursor();
        // The first call moves caret and anchor together and the second only the caret, so the
        // caret ends at `end`, even when that lies before `start`.
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }

    int cursorPosition() const override { return view()->textCursor().position(); }

    void setCursorPosition(int position) override
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(clamped(position));
        view()->setTextCursor(cursor);
    }

    QString text(int start, int end) const override
    {
        // A separate cursor on the document reads the range without moving the user's caret or
        // selection.
        QTextCursor cursor(view()->document());
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        // Qt puts U+2029 between blocks; swapping it for one newline keeps the length, so offsets
        // still match.
        return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }

    // Qt also counts the final block's separator, so an empty document has 1 there and 0 here.
    int characterCount() const override { return view()->document()->characterCount() - 1; }

    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(clamped(offset));
        // This is only the thin caret rectangle. It is stretched to the next caret position when
        // that lies further right on the same line: from 20 to 28, say. At a line's end or the
        // text's end it stays caret wide.
        QRect rect = view()->cursorRect(cursor);
        if (offset < characterCount()) {
            cursor.setPosition(clamped(offset + 1));
            const QRect next = view()->cursorRect(cursor);
            if (next.top() == rect.top() && next.left() > rect.left())
                rect.setRight(next.left());
        }
        return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return view()->cursorForPosition(view()->viewport()->mapFromGlobal(point)).position();
    }

    void scrollToSubstring(int start, int end) override
    {
        // The selection leaves the caret at `end`, so that is the place scrolled into view.
        setSelection(0, start, end);
        view()->ensureCursorVisible();
    }

    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = std::max(offset, characterCount());
        return QString();
    }

    // ---- Editing (the source editor only): through the view's own edit path.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    void replaceText(int start, int end, const QString& text) override
    {
        // The interface may have been handed out while the view was still editable, so the state
        // is checked again here.
        if (view()->isReadOnly())
            return;
        QTextCursor cursor(view()->document());
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        // Inserting replaces the selected range, so an empty text deletes and an empty range only
        // inserts.
        cursor.insertText(text);
    }

private:
    // The upper limit is the position after the last character: with 5 characters, 9 becomes 5 and
    // -1 becomes 0.
    int clamped(int position) const { return std::clamp(position, 0, characterCount()); }
};

// The casts rely on the name match. Null leaves the object to other factories.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(MarkdownTextView::staticMetaObject.className()))
        return new Interface<MarkdownTextView>(static_cast<MarkdownTextView*>(object));
    if (className == QLatin1String(PreviewMarkdownTextView::staticMetaObject.className()))
        return new Interface<PreviewMarkdownTextView>(static_cast<PreviewMarkdownTextView*>(object));
    return nullptr;
}

}

void install()
{
    // Installing the same factory twice is ignored.
    QAccessible::installFactory(factory);
}

}

}
