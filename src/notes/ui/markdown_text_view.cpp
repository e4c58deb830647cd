#include "notes/ui/markdown_text_view.h"

#include "platform/file_drop_pass.h"

#include <QKeyEvent>

namespace qm {

namespace {

bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}

MarkdownTextView::MarkdownTextView(QWidget* parent)
    : SoftBreakPlainTextEdit(parent)
{
    // Files dropped on the note open in the window; they do not go into the note as paths.
    FileDrop::leaveToWindow(this);
}

MarkdownTextView::Command MarkdownTextView::commandOf(const QKeyEvent& event)
{
    // Ctrl without Alt or Meta; Shift does not matter.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::ControlModifier)
        return Command::none;
    if (event.key() == Qt::Key_B)
        return Command::bold;
    if (event.key() == Qt::Key_I)
        return Command::italic;
    if (isReturn(event.key()))
        return Command::toggleChecklist;
    return Command::none;
}

bool MarkdownTextView::event(QEvent* event)
{
    // Keep the Markdown keys from the window's shortcuts while the view has the keyboard.
    if (event->type() == QEvent::ShortcutOverride) {
        const Command command = commandOf(*static_cast<QKeyEvent*>(event));
        if (command == Command::bold || command == Command::italic
            || (command == Command::toggleChecklist && canToggleChecklistItem())) {
            event->accept();
            return true;
        }
    }
    return SoftBreakPlainTextEdit::event(event);
}

void MarkdownTextView::keyPressEvent(QKeyEvent* event)
{
    switch (commandOf(*event)) {
    case Command::bold:
        if (onBold)
            onBold();
        event->accept();
        return;
    case Command::italic:
        if (onItalic)
            onItalic();
        event->accept();
        return;
    case Command::toggleChecklist:
        if (toggleChecklistItem()) {
            event->accept();
            return;
        }
        break;
    case Command::none:
        break;
    }

    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isReturn(event->key()) && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (!(modifiers & Qt::ShiftModifier) && onInsertNewline && onInsertNewline()) {
            event->accept();
            return;
        }
        // Shift+Return too breaks the line in the note, not with an invisible U+2028.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, QStringLiteral("\r"));
        SoftBreakPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    SoftBreakPlainTextEdit::keyPressEvent(event);
}

}
