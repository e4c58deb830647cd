/*
 * Keeps the file's text in m_fileText, the view's document and the coloring and gutter drawn from
 * them in step. Text from outside enters through apply and replaceText, which fills the document
 * at once or in slices and ends in textFilled. Typing goes the other way: documentContentsChanged
 * turns a change of the document into an edit of the file, hands it to applyEdit and then has the
 * touched lines colored again. Two flags keep the directions apart: m_isApplyingChanges mutes the
 * change handler while replaceText and textFilled work, and m_isPublishingEdit holds back a
 * replacement while the binding takes an edit.
 */
#include "text_editor/ui/highlighted_syntax_editor.h"

#include "platform/file_drop_pass.h"
#include "state/pane_activity.h"
#include "state/theme_palette.h"
#include "text_editor/syntax/syntax_language.h"
#include "text_editor/ui/line_number_ruler_view.h"
#include "text_editor/ui/syntax_coloring.h"
#include "text_editor/ui/wrapped_plain_text_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace qm {

namespace {
// Text inset from the gutter and the view's edges.
constexpr int kHorizontalInset = 5;
constexpr int kVerticalInset = 8;
// Tab stops every four characters, as wide as the system's 28-point stops at 12 points.
constexpr int kTabStopCharacters = 4;
}

HighlightedSyntaxEditor::HighlightedSyntaxEditor(QWidget* parent)
    : SoftBreakPlainTextEdit(parent)
{
    // Set before anything else uses the document.
    auto* textDocument = new QTextDocument(this);
    // QPlainTextEdit takes only a document whose layout is a QPlainTextDocumentLayout, so the
    // layout has to be in place before setDocument.
    textDocument->setDocumentLayout(makeDocumentLayout(textDocument));
    setDocument(textDocument);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the wrap width steady when the text outgrows the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(true);
    setBackgroundVisible(false);
    document()->setDocumentMargin(kHorizontalInset);

    // textReplaced and textEdited carry only positions and lengths, so m_fileText and the
    // line-ending map must already hold the new text when they are called.
    m_coloring = new SyntaxColoring(document(), m_fileText, lineEndings(), this);
    m_ruler = new LineNumberRulerView(this);
    connect(m_ruler, &LineNumberRulerView::ruleThicknessChanged, this, &HighlightedSyntaxEditor::layoutRuler);
    // The connection is tied to one document, so it is made here and again for each document that
    // replaces it.
    const auto followDocument = [this] {
        connect(document(), &QTextDocument::contentsChange, this, &HighlightedSyntaxEditor::documentContentsChanged);
    };
    followDocument();
    connect(this, &FillingPlainTextEdit::documentReplaced, this, [this, followDocument] {
        m_coloring->setDocument(document());
        followDocument();
    });
    connect(this, &FillingPlainTextEdit::fillFinished, this, [this] {
        // A negative length tells textFilled to leave the caret where the user has put it.
        if (movedCaretSinceFill())
            m_pendingSelectionLength = -1;
        textFilled();
    });
    // File drops belong to the window: they open tabs instead of inserting paths.
    FileDrop::leaveToWindow(this);

    // m_looks is still empty, so this first apply sets the font and colors although the inputs are
    // mere defaults.
    Inputs initial;
    initial.lineNumberColor = initial.themeColors.lineNumbers;
    apply(initial);
    layoutRuler();
    updatePaneVisibility();
}

HighlightedSyntaxEditor::~HighlightedSyntaxEditor()
{
    // The coloring and the ruler watch the document, which the base class destroys later.
    disconnect(document(), nullptr, this, nullptr);
    stopFilling();
    delete m_ruler;
    delete m_coloring;
}

bool HighlightedSyntaxEditor::apply(const Inputs& inputs)
{
    updatePaneVisibility();
    // Looks go first, so that a new text is laid out in its final font.
    applyLooks(inputs);
    // applyEdit empties m_fileText before it calls the binding, so an apply arriving inside that
    // call would otherwise take the text for a new one and refill the view.
    const bool isReplacement = !m_isPublishingEdit && inputs.text != m_fileText;
    if (isReplacement)
        replaceText(inputs.text);
    m_ruler->updateRuleThickness();
    m_ruler->update();
    return isReplacement;
}

void HighlightedSyntaxEditor::applyLooks(const Inputs& inputs)
{
    const bool isFirst = !m_looks;
    if (isFirst || m_looks->fontSize != inputs.fontSize) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        font.setPointSizeF(inputs.fontSize);
        setFont(font);
        // The distance is in pixels and has to follow the font: a space 7.2 wide puts the stops
        // 28.8 apart.
        setTabStopDistance(kTabStopCharacters * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
        m_ruler->setNumberFont(font);
    }
    if (isFirst || m_looks->themeColors != inputs.themeColors || m_looks->theme != inputs.theme) {
        const ThemeColors& colors = inputs.themeColors;
        // Base, text, selection and selected text come from the theme's roles.
        ThemePalette::apply(this, colors);
        m_coloring->setColors(colors);
        m_ruler->setGutterColor(colors.editorBackground);
        // setColors only marks lines as uncolored; the repaint makes colorVisibleLines write the
        // new formats.
        viewport()->update();
    }
    m_ruler->setNumberColor(inputs.lineNumberColor);
    m_coloring->setLanguage(syntaxLanguage(inputs.language.isEmpty() ? std::nullopt
                                                                      : std::optional<QString>(inputs.language)));
    Inputs looks = inputs;
    // A text kept here would be one more reference to the buffer and stop the binding from editing
    // it in place.
    looks.text = TextBuffer();
    m_looks = looks;
}

void HighlightedSyntaxEditor::replaceText(const TextBuffer& text)
{
    const QTextCursor previous = textCursor();
    // During a fill the document is incomplete, so the selection still waiting counts, not the
    // cursor, unless the user has moved it.
    const bool keepsPendingSelection = isFilling() && !movedCaretSinceFill();
    const qsizetype location = keepsPendingSelection ? m_pendingSelectionStart : previous.selectionStart();
    const qsizetype length =
        keepsPendingSelection ? m_pendingSelectionLength : previous.selectionEnd() - previous.selectionStart();
    // The running fill reads the old buffer in place, so it has to end before m_fileText changes.
    stopFilling();

    m_fileText = text;
    cutLines(m_fileText.view());
    m_ruler->updateRuleThickness(lineEndings().lineCount());
    // Without this the fill's own contentsChange would be taken for typing and published.
    m_isApplyingChanges = true;
    const qsizetype n = lineEndings().viewLength(m_fileText.size());
    // With n = 100, a selection of 20 units from 90 shrinks to 10, and one from 150 becomes a
    // caret at 100.
    m_pendingSelectionStart = std::min(n, location);
    m_pendingSelectionLength = std::min(n - m_pendingSelectionStart, length);
    // The fill reads the buffer's units in place: nothing edits them until it is done.
    if (!fillCutText(m_fileText.view(), m_pendingSelectionStart)) {
        // The document is already whole here; textFilled also clears m_isApplyingChanges.
        textFilled();
        return;
    }
    // The first screen is up; the rest follows in slices.
    m_coloring->textReplaced(filledLength());
    m_isApplyingChanges = false;
}

void HighlightedSyntaxEditor::textFilled()
{
    m_isApplyingChanges = true;
    m_coloring->textReplaced();
    if (m_pendingSelectionLength >= 0) {
        QTextCursor cursor(document());
        // Only start and length are stored, so the caret lands at the selection's end, whichever
        // end it was at before.
        cursor.setPosition(int(m_pendingSelectionStart));
        cursor.setPosition(int(m_pendingSelectionStart + m_pendingSelectionLength), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    m_isApplyingChanges = false;
}

void HighlightedSyntaxEditor::documentContentsChanged(int position, int removed, int added)
{
    if (m_isApplyingChanges)
        return;
    const std::optional<FollowedChange> change = followChange(position, removed, added);
    if (!change)
        return;
    if (change->isWholeText) {
        applyEdit(change->file);
        m_coloring->textReplaced();
        return;
    }
    // Cutting or joining the view's paragraphs leaves the file as it is.
    if (change->file.removed > 0 || !change->file.inserted.isEmpty())
        applyEdit(change->file);
    // This runs even when the file is unchanged, as cut or joined paragraphs need colors and
    // checkpoints of their own.
    m_coloring->textEdited(position, int(change->view.removed), int(change->view.added.size()));
}

void HighlightedSyntaxEditor::applyEdit(const LineEndingMap::FileEdit& edit)
{
    if (!onTextEdited) {
        m_fileText.replace(edit.start, edit.removed, edit.inserted);
        return;
    }
    // From here until the binding returns, fileText() is empty.
    m_fileText = TextBuffer();
    m_isPublishingEdit = true;
    m_fileText = onTextEdited(edit.start, edit.removed, edit.inserted);
    m_isPublishingEdit = false;
}

QPlainTextDocumentLayout* HighlightedSyntaxEditor::makeDocumentLayout(QTextDocument* document)
{
    return new WrappedPlainTextLayout(document);
}

void HighlightedSyntaxEditor::colorVisibleLines()
{
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid())
        return;
    const QPointF offset = contentOffset();
    const qreal height = viewport()->height();
    QTextBlock last = first;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        last = block;
        if (blockBoundingGeometry(block).translated(offset).bottom() >= height)
            break;
    }
    m_coloring->colorLines(first, last);
}

QRectF HighlightedSyntaxEditor::lineGeometry(const QTextBlock& line) const
{
    return blockBoundingGeometry(line).translated(contentOffset());
}

std::optional<qsizetype> HighlightedSyntaxEditor::lineNumber(const QTextBlock& line) const
{
    const qsizetype position = line.position();
    if (position > 0 && lineEndings().isSoftBreak(position - 1))
        return std::nullopt;
    return line.blockNumber() + 1 - lineEndings().softBreaksBefore(position);
}

qsizetype HighlightedSyntaxEditor::lineCount() const
{
    // The document holds only part of the text during a fill, while the map already covers all of
    // it.
    if (isFilling())
        return lineEndings().lineCount();
    return document()->blockCount() - qsizetype(lineEndings().softBreaks().size());
}

bool HighlightedSyntaxEditor::event(QEvent* event)
{
    if (event->type() == PaneActivity::changeEventType())
        updatePaneVisibility();
    return SoftBreakPlainTextEdit::event(event);
}

void HighlightedSyntaxEditor::paintEvent(QPaintEvent* event)
{
    // The base class draws the formats stored in the block layouts, so they must be written first.
    colorVisibleLines();
    SoftBreakPlainTextEdit::paintEvent(event);
}

void HighlightedSyntaxEditor::resizeEvent(QResizeEvent* event)
{
    SoftBreakPlainTextEdit::resizeEvent(event);
    layoutRuler();
}

void HighlightedSyntaxEditor::layoutRuler()
{
    const int thickness = m_ruler->ruleThickness();
    // The document margin already gives 5 of the 8 pixels, so 3 are added above and below.
    setViewportMargins(thickness, kVerticalInset - kHorizontalInset, 0, kVerticalInset - kHorizontalInset);
    const QRect area = contentsRect();
    m_ruler->setGeometry(area.left(), area.top(), thickness, area.height());
}

void HighlightedSyntaxEditor::updatePaneVisibility()
{
    const bool isActive = PaneActivity::isPaneActive(this);
    // The flag limits show() to undoing a hide() made here, so an editor hidden by other code
    // stays hidden.
    if (!isActive && !m_isHiddenByPane) {
        m_isHiddenByPane = true;
        hide();
    } else if (isActive && m_isHiddenByPane) {
        m_isHiddenByPane = false;
        show();
    }
}

}
