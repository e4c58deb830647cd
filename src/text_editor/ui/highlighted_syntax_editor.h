#pragma once

#include "platform/soft_break_plain_text_edit.h"
#include "state/theme_colors.h"
#include "state/theme_manager.h"
#include "text_editor/model/text_buffer.h"

#include <QTextBlock>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

class LineNumberRulerView;
class SyntaxColoring;

// The text editor's editing surface: a plain-text view with the line-number
// gutter, colored by the syntax lexers. The pane hands it the selected tab's
// text and its looks; typing flows back through `onTextEdited` with the
// file's own line endings kept.
//
// Three paths keep an update cheap: nothing to do when text and looks are
// unchanged; a text from outside (another tab, a reopen) replaces the view's
// text with the selection kept in range; an edit in the view re-colors only
// the lines whose colors it changed.
//
// Lines longer than `longestViewLine` are shown cut (see SoftBreakPlainTextEdit);
// the text, the file and the line numbers know no such cut.
//
// A text of many lines is shown a screen first and filled in while the event
// loop runs (see FillingPlainTextEdit); the selection comes back once it is whole.
class HighlightedSyntaxEditor : public SoftBreakPlainTextEdit {
    Q_OBJECT
public:
    struct Inputs {
        TextBuffer text;
        ThemeManager::Theme theme = ThemeManager::Theme::light;
        ThemeColors themeColors = ThemeColors::light();
        double fontSize = 12;
        QString language; // empty for none
        QColor lineNumberColor;
    };

    explicit HighlightedSyntaxEditor(QWidget* parent = nullptr);
    ~HighlightedSyntaxEditor() override;

    // Returns whether the text came from outside and replaced the view's.
    bool apply(const Inputs& inputs);

    // The text binding's set side: each user edit as an edit of the file's
    // text (`removed` units at `position` replaced by `inserted`); it returns
    // the text after the edit. The editor lets go of its text first, so a
    // binding holding the only other reference edits it in place. Without a
    // binding the editor edits its own text.
    std::function<TextBuffer(qsizetype position, qsizetype removed, QStringView inserted)> onTextEdited;

    // The text as the file holds it (line endings, NBSP, U+2028 as they are).
    const TextBuffer& fileText() const { return m_fileText; }
    LineNumberRulerView* ruler() const { return m_ruler; }
    SyntaxColoring& coloring() const { return *m_coloring; }

    // Makes the lines on screen show their colors (done before each paint).
    void colorVisibleLines();

    // The first line (paragraph) on screen and where a line sits in the
    // viewport, for the gutter.
    QTextBlock firstVisibleLine() const { return firstVisibleBlock(); }
    QRectF lineGeometry(const QTextBlock& line) const;
    // The 1-based number of the file's line a paragraph starts; none for a
    // paragraph that goes on with a line cut by a soft break.
    std::optional<qsizetype> lineNumber(const QTextBlock& line) const;
    // Number of the file's lines (paragraphs not counting soft breaks).
    qsizetype lineCount() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QPlainTextDocumentLayout* makeDocumentLayout(QTextDocument* document) override;
    qsizetype viewedFileSize() const override { return m_fileText.size(); }
    QStringView viewedFileText(qsizetype position, qsizetype length) const override
    {
        return m_fileText.mid(position, length);
    }

private:
    void replaceText(const TextBuffer& text);
    // The text is whole: editable, colored from its start, caret where it was.
    void textFilled();
    void documentContentsChanged(int position, int removed, int added);
    void applyEdit(const LineEndingMap::FileEdit& edit);
    void applyLooks(const Inputs& inputs);
    void layoutRuler();
    void updatePaneVisibility();

    TextBuffer m_fileText;
    SyntaxColoring* m_coloring = nullptr;
    LineNumberRulerView* m_ruler = nullptr;
    std::optional<Inputs> m_looks;
    bool m_isApplyingChanges = false;
    // Set while the binding takes an edit: its echo must not replace the text.
    bool m_isPublishingEdit = false;
    bool m_isHiddenByPane = false;
    // The selection to put back once filled, unless the user moved the caret.
    qsizetype m_pendingSelectionStart = 0;
    qsizetype m_pendingSelectionLength = 0;
};

}
