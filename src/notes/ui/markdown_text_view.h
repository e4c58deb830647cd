#pragma once

#include "platform/soft_break_plain_text_edit.h"

#include <functional>

namespace qm {

// The source editor's text view: the note's Markdown as plain monospaced
// text, with the Markdown keys. What the keys do is up to its coordinator,
// through the callbacks; each callback is empty until installed. A long
// note is filled in while the event loop runs, its long lines cut (see
// SoftBreakPlainTextEdit).
class MarkdownTextView : public SoftBreakPlainTextEdit {
    Q_OBJECT
public:
    explicit MarkdownTextView(QWidget* parent = nullptr);

    // The note's text the view shows.
    std::function<QStringView()> noteText;

    // Return (Enter too); true when handled, otherwise a plain line break goes in.
    std::function<bool()> onInsertNewline;
    // Ctrl+B and Ctrl+I, Shift or not.
    std::function<void()> onBold;
    std::function<void()> onItalic;
    // Ctrl+Return and the accessibility action; true when there was a box to toggle.
    std::function<bool()> onToggleChecklist;
    // Whether the accessibility action is offered.
    std::function<bool()> canToggleChecklist;

    // What the accessibility action asks for.
    bool canToggleChecklistItem() const { return canToggleChecklist && canToggleChecklist(); }
    bool toggleChecklistItem() { return onToggleChecklist && onToggleChecklist(); }

protected:
    qsizetype viewedFileSize() const override { return noteText ? noteText().size() : 0; }
    QStringView viewedFileText(qsizetype position, qsizetype length) const override
    {
        return noteText ? noteText().mid(position, length) : QStringView();
    }
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Command { none, bold, italic, toggleChecklist };
    static Command commandOf(const QKeyEvent& event);
};

}
