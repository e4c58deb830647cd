#pragma once

#include "platform/line_ending_map.h"
#include "platform/text_document_retirement.h"

#include <QPlainTextEdit>
#include <QStringView>
#include <QTextBlockFormat>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QPlainTextDocumentLayout;
class QTimer;

namespace qm {

class ViewTextFill;

// A plain-text view that takes a long text without freezing: Qt takes
// seconds to split a text of many lines into paragraphs, so such a text is
// shown a screen first, read-only, and filled in while the event loop runs.
// A key, an input method's text, a paste (also by the middle button or the
// menus) or the context menu meanwhile fills in the rest first, so every
// edit acts on the whole text and nothing typed is lost. A view may let
// typing within a paragraph shown go in at once instead (see
// setTypingWhileFilling()): it needs nothing of the rest.
//
// A long text is not emptied for the next one either: Qt takes a tenth of a
// second to clear a million paragraphs, so the view takes a fresh document
// and lets go of the old one a stretch at a time (documentReplaced()).
class FillingPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // Texts of more paragraphs than this are filled in while the event loop runs.
    static constexpr qsizetype mostParagraphsFilledAtOnce = 20000;
    // A text of more paragraphs or units than these is not cleared for the
    // next one: its document is let go of while the event loop runs.
    static constexpr int mostParagraphsClearedAtOnce = int(mostParagraphsFilledAtOnce);
    static constexpr int mostUnitsClearedAtOnce = 4 * 1024 * 1024;

    explicit FillingPlainTextEdit(QWidget* parent = nullptr);
    ~FillingPlainTextEdit() override;

    // Texts of more units than this are filled in while the event loop runs
    // too; none by default, as long lines are usually cut into paragraphs.
    void setMostUnitsFilledAtOnce(qsizetype units) { m_mostUnitsFilledAtOnce = units; }

    // Replaces the view's text with `fileText` as `lineEndings` shows it
    // (`nextSoftBreak` gives each soft break's format), with a fresh undo
    // history and the caret at view position `caret`. Returns whether the
    // rest follows while the event loop runs; then the caret waits at
    // `caret` if the first screen reaches it (otherwise at the start) and
    // fillFinished() tells when the text is whole. The units `fileText`
    // views and `lineEndings` must stay as they are until then or stopFilling().
    bool fillText(QStringView fileText, const LineEndingMap& lineEndings,
                  std::function<QTextBlockFormat()> nextSoftBreak, qsizetype caret = 0);

    // Whether the view shows only the start of its text yet: it is read-only until fillFinished().
    bool isFilling() const { return m_fill != nullptr; }
    // Fills the rest of the text at once, for what needs all of it.
    void finishFilling();
    // Leaves the text part-filled, for a new one coming (no fillFinished()).
    void stopFilling();
    // Units of the file's text in the view so far.
    qsizetype filledLength() const;
    // Whether the user moved the caret or selected since the last fill started.
    bool movedCaretSinceFill() const;

    // Lets typed characters, Backspace and Delete that change one paragraph
    // of the part shown (not the last, where the fill goes on) go in while
    // the rest fills in, for a view whose fill reads a text its edits leave
    // as it is. Its owner follows them as any change of the document, while
    // isTypingWhileFilling(); once the text is whole they are undone and done
    // again, so that undo takes them back as if typed after the fill.
    void setTypingWhileFilling(bool allowed) { m_allowsTypingWhileFilling = allowed; }
    bool isTypingWhileFilling() const { return m_isTypingWhileFilling; }
    // What the fill has still to add: the file's text, and its length in the view.
    QStringView fileTextToCome() const;
    qsizetype viewLengthToCome() const;

public slots:
    // All of the text, not the part shown so far.
    void selectAll();
    // Edits of the whole text: the rest is filled in first.
    void cut();
    void paste();

signals:
    // The text is whole and the view as editable as before; undo starts here.
    void fillFinished();
    // The view shows another document, empty and set up as the one before;
    // what followed that one's changes follows this one's now.
    void documentReplaced();

protected:
    // The layout of a document the view shows: Qt's plain-text layout unless
    // the view needs another.
    virtual QPlainTextDocumentLayout* makeDocumentLayout(QTextDocument* document);

    bool event(QEvent* event) override;
    // The menu's Select All and Copy act on all of the text.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Empties the view for a new text: a long one's document is let go of, not cleared.
    void clearForNewText();
    void replaceDocument();
    // Fills the document further for a slice of time, then lets the event loop run.
    void fillSome();
    void endFill();
    // Puts a key into the part shown, if it may go in while the text fills in.
    bool typeWhileFilling(const QKeyEvent& key);
    // Does the edits typed during the fill again, this time for undo.
    void retypeForUndo();

    // An edit typed during the fill: `removed` replaced by `added` at view `position`.
    struct TypedEdit {
        int position = 0;
        QString removed;
        QString added;
    };

    std::unique_ptr<ViewTextFill> m_fill;
    // Held while a long text fills in, whose slices are long enough alone.
    std::optional<TextDocumentRetirement::Pause> m_retirementPause;
    QTimer* m_fillSlices = nullptr;
    qsizetype m_mostUnitsFilledAtOnce = -1;
    // Units a fill step takes: fewer for a text of very short lines.
    qsizetype m_stepUnits = 0;
    bool m_wasReadOnly = false;
    int m_caretAtFillStart = 0;
    bool m_allowsTypingWhileFilling = false;
    bool m_isTypingWhileFilling = false;
    std::vector<TypedEdit> m_typedWhileFilling;
    // False once an edit typed during the fill could not be recorded: undo then starts after the fill.
    bool m_canRetypeForUndo = true;
};

}
