#include "text_editor/ui/highlighted_syntax_editor.h"

#include "platform/file_drop_pass.h"
#include "platform/soft_line_break.h"
#include "platform/text_document_change.h"
#include "state/pane_activity.h"
#include "state/theme_palette.h"
#include "text_editor/syntax/syntax_language.h"
#include "text_editor/ui/line_number_ruler_view.h"
#include "text_editor/ui/syntax_coloring.h"
#include "text_editor/ui/wrapped_plain_text_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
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
    : FillingPlainTextEdit(parent)
{
    // Set before anything else uses the document.
    auto* textDocument = new QTextDocument(this);
    textDocument->setDocumentLayout(new WrappedPlainTextLayout(textDocument));
    setDocument(textDocument);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(true);
    setBackgroundVisible(false);
    document()->setDocumentMargin(kHorizontalInset);

    m_coloring = new SyntaxColoring(document(), m_fileText, m_lineEndings, this);
    m_ruler = new LineNumberRulerView(this);
    connect(m_ruler, &LineNumberRulerView::ruleThicknessChanged, this, &HighlightedSyntaxEditor::layoutRuler);
    connect(document(), &QTextDocument::contentsChange, this, &HighlightedSyntaxEditor::documentContentsChanged);
    connect(this, &FillingPlainTextEdit::fillFinished, this, [this] {
        if (movedCaretSinceFill())
            m_pendingSelectionLength = -1;
        textFilled();
    });
    // File drops belong to the window: they open tabs instead of inserting paths.
    FileDrop::leaveToWindow(this);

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
    applyLooks(inputs);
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
        setTabStopDistance(kTabStopCharacters * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
        m_ruler->setNumberFont(font);
    }
    if (isFirst || m_looks->themeColors != inputs.themeColors || m_looks->theme != inputs.theme) {
        const ThemeColors& colors = inputs.themeColors;
        // Base, text, selection and selected text come from the theme's roles.
        ThemePalette::apply(this, colors);
        m_coloring->setColors(colors);
        m_ruler->setGutterColor(colors.editorBackground);
        viewport()->update();
    }
    m_ruler->setNumberColor(inputs.lineNumberColor);
    m_coloring->setLanguage(syntaxLanguage(inputs.language.isEmpty() ? std::nullopt
                                                                      : std::optional<QString>(inputs.language)));
    Inputs looks = inputs;
    looks.text = TextBuffer();
    m_looks = looks;
}

void HighlightedSyntaxEditor::replaceText(const TextBuffer& text)
{
    const QTextCursor previous = textCursor();
    const bool keepsPendingSelection = isFilling() && !movedCaretSinceFill();
    const qsizetype location = keepsPendingSelection ? m_pendingSelectionStart : previous.selectionStart();
    const qsizetype length =
        keepsPendingSelection ? m_pendingSelectionLength : previous.selectionEnd() - previous.selectionStart();
    stopFilling();

    m_fileText = text;
    m_lineEndings = LineEndingMap(m_fileText.view(), longestViewLine);
    m_ruler->updateRuleThickness(m_lineEndings.lineCount());
    m_isApplyingChanges = true;
    m_editedStretch.reset();
    const qsizetype n = m_lineEndings.viewLength(m_fileText.size());
    m_pendingSelectionStart = std::min(n, location);
    m_pendingSelectionLength = std::min(n - m_pendingSelectionStart, length);
    // The fill reads the buffer's units in place: nothing edits them until it is done.
    if (!fillText(m_fileText.view(), m_lineEndings, [this] { return nextSoftBreakFormat(); }, m_pendingSelectionStart)) {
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
        cursor.setPosition(int(m_pendingSelectionStart));
        cursor.setPosition(int(m_pendingSelectionStart + m_pendingSelectionLength), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    m_isApplyingChanges = false;
}

QTextBlockFormat HighlightedSyntaxEditor::nextSoftBreakFormat() { return SoftLineBreak::format(m_nextSoftBreakNumber++); }

void HighlightedSyntaxEditor::documentContentsChanged(int position, int removed, int added)
{
    // A view that shows part of its text has nothing to say about the file's.
    if (m_isApplyingChanges || isFilling())
        return;
    const std::optional<TextDocumentChange> change =
        textDocumentChange(*document(), m_lineEndings.viewLength(m_fileText.size()), position, removed, added);
    if (!change) {
        resynchronise();
        return;
    }
    if (change->isEmpty())
        return;
    const bool hadSoftBreaks = !m_lineEndings.softBreaks().empty();
    const std::vector<qsizetype> soft = softBreaksIn(change->position, change->added);
    // Only the file's text from just before the edit on: no more of it moves.
    const qsizetype contextStart = m_lineEndings.editContextStart(change->position);
    const LineEndingMap::FileEdit edit = m_lineEndings.edit(m_fileText.tailFrom(contextStart), contextStart,
                                                            change->position, change->removed, change->added, soft);
    // Cutting or joining the view's paragraphs leaves the file as it is.
    if (edit.removed > 0 || !edit.inserted.isEmpty())
        applyEdit(edit);
    m_coloring->textEdited(position, int(change->removed), int(change->added.size()));

    // Paragraphs an edit made too long are cut, and the marks of soft breaks
    // put right where Qt moved them, once the edit is over.
    if (m_lineEndings.softBreaks().empty() && !hadSoftBreaks)
        return;
    const int start = int(change->position);
    const int end = int(change->position + change->added.size());
    if (!m_editedStretch) {
        m_editedStretch = QTextCursor(document());
        m_editedStretch->setPosition(start);
        m_editedStretch->setPosition(end, QTextCursor::KeepAnchor);
    } else {
        const int from = std::min(start, m_editedStretch->selectionStart());
        const int to = std::max(end, m_editedStretch->selectionEnd());
        m_editedStretch->setPosition(from);
        m_editedStretch->setPosition(to, QTextCursor::KeepAnchor);
    }
    if (!m_isTidyScheduled) {
        m_isTidyScheduled = true;
        QMetaObject::invokeMethod(this, &HighlightedSyntaxEditor::tidyAfterEdit, Qt::QueuedConnection);
    }
}

std::vector<qsizetype> HighlightedSyntaxEditor::softBreaksIn(qsizetype position, QStringView added) const
{
    std::vector<qsizetype> soft;
    for (qsizetype i = added.indexOf(QChar::ParagraphSeparator); i >= 0;
         i = added.indexOf(QChar::ParagraphSeparator, i + 1)) {
        if (SoftLineBreak::startsBlock(document()->findBlock(int(position + i + 1))))
            soft.push_back(i);
    }
    return soft;
}

void HighlightedSyntaxEditor::tidyAfterEdit()
{
    m_isTidyScheduled = false;
    const std::optional<QTextCursor> stretch = std::exchange(m_editedStretch, std::nullopt);
    if (!stretch)
        return;
    QTextDocument* document = this->document();
    QTextBlock first = document->findBlock(stretch->selectionStart());
    if (first.previous().isValid())
        first = first.previous();
    QTextBlock last = document->findBlock(stretch->selectionEnd());
    if (last.next().isValid())
        last = last.next();

    // Each paragraph's mark says what the map knows of the break before it:
    // Qt gives a new paragraph the format of the one it splits, and keeps the
    // next paragraph's format when it removes an empty one. The view's text
    // does not change, nor do the file and the map.
    m_isApplyingChanges = true;
    for (QTextBlock block = first;; block = block.next()) {
        if (block != document->begin()) {
            const bool isSoft = m_lineEndings.isSoftBreak(block.position() - 1);
            QTextBlockFormat format;
            if (isSoft && !SoftLineBreak::startsBlock(block))
                format = nextSoftBreakFormat();
            else if (isSoft || SoftLineBreak::numberOf(block) == 0)
                format = block.blockFormat();
            if (format != block.blockFormat()) {
                QTextCursor cursor(block);
                cursor.joinPreviousEditBlock();
                cursor.setBlockFormat(format);
                cursor.endEditBlock();
            }
        }
        if (block == last)
            break;
    }
    m_isApplyingChanges = false;

    // Soft breaks go in from the last, so the positions before stay put; each
    // comes back through documentContentsChanged as a soft break.
    std::vector<QTextBlock> tooLong;
    for (QTextBlock block = first;; block = block.next()) {
        if (block.length() - 1 > longestViewLine)
            tooLong.push_back(block);
        if (block == last)
            break;
    }
    QTextCursor cursor(document);
    for (auto block = tooLong.rbegin(); block != tooLong.rend(); ++block) {
        const int start = block->position();
        const std::vector<qsizetype> cuts = LineEndingMap::softBreaksOf(block->text(), longestViewLine);
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
            cursor.setPosition(start + int(*cut));
            cursor.joinPreviousEditBlock();
            cursor.insertBlock(nextSoftBreakFormat());
            cursor.endEditBlock();
        }
    }
}

void HighlightedSyntaxEditor::resynchronise()
{
    // The file's text as the view shows it: each real break the file's usual
    // one, soft breaks nothing.
    QString text;
    std::vector<qsizetype> softBreaks;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            if (SoftLineBreak::startsBlock(block))
                softBreaks.push_back(text.size());
            else
                text += m_lineEndings.newLine();
        }
        text += block.text();
    }
    m_lineEndings = LineEndingMap(text, softBreaks);
    applyEdit({0, m_fileText.size(), text});
    m_coloring->textReplaced();
}

void HighlightedSyntaxEditor::applyEdit(const LineEndingMap::FileEdit& edit)
{
    if (!onTextEdited) {
        m_fileText.replace(edit.start, edit.removed, edit.inserted);
        return;
    }
    m_fileText = TextBuffer();
    m_isPublishingEdit = true;
    m_fileText = onTextEdited(edit.start, edit.removed, edit.inserted);
    m_isPublishingEdit = false;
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
    if (position > 0 && m_lineEndings.isSoftBreak(position - 1))
        return std::nullopt;
    return line.blockNumber() + 1 - m_lineEndings.softBreaksBefore(position);
}

qsizetype HighlightedSyntaxEditor::lineCount() const
{
    if (isFilling())
        return m_lineEndings.lineCount();
    return document()->blockCount() - qsizetype(m_lineEndings.softBreaks().size());
}

HighlightedSyntaxEditor::FileSelection HighlightedSyntaxEditor::fileSelection() const
{
    const QTextCursor cursor = textCursor();
    return {m_lineEndings.fileOffset(cursor.selectionStart()), m_lineEndings.fileOffset(cursor.selectionEnd())};
}

void HighlightedSyntaxEditor::selectFileText(const FileSelection& selection)
{
    finishFilling();
    qsizetype start = m_lineEndings.viewOffset(selection.start);
    if (m_lineEndings.isSoftBreak(start))
        ++start;
    const qsizetype end = std::max(start, m_lineEndings.viewOffset(selection.end));
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void HighlightedSyntaxEditor::keyPressEvent(QKeyEvent* event)
{
    if (!m_lineEndings.softBreaks().empty() && !isReadOnly() && handleKeyAtSoftBreak(event))
        return;
    FillingPlainTextEdit::keyPressEvent(event);
}

bool HighlightedSyntaxEditor::handleKeyAtSoftBreak(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (event->matches(QKeySequence::InsertParagraphSeparator) && SoftLineBreak::numberOf(block) != 0) {
        // Qt would give the new paragraph this one's format, a soft break's.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.insertBlock(QTextBlockFormat(), cursor.charFormat());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return true;
    }
    // The two positions around a soft break are one place in the file: the
    // key acts from the one that makes it pass or delete a character.
    const bool afterSoftBreak = cursor.atBlockStart() && SoftLineBreak::startsBlock(block);
    const bool beforeSoftBreak = cursor.atBlockEnd() && SoftLineBreak::startsBlock(block.next());
    const bool select = event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const bool plainBackspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if (afterSoftBreak && !cursor.hasSelection() && plainBackspace)
        cursor.setPosition(block.position() - 1);
    else if (beforeSoftBreak && !cursor.hasSelection() && event->matches(QKeySequence::Delete))
        cursor.setPosition(block.next().position());
    else if (afterSoftBreak && (event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar)))
        cursor.setPosition(block.position() - 1, mode);
    else if (beforeSoftBreak && (event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar)))
        cursor.setPosition(block.next().position(), mode);
    else
        return false;
    setTextCursor(cursor);
    FillingPlainTextEdit::keyPressEvent(event);
    return true;
}

void HighlightedSyntaxEditor::insertFromMimeData(const QMimeData* source)
{
    const QString text = source ? source->text() : QString();
    // Lines short enough go in as Qt puts them.
    bool hasLongLine = false;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size() && !hasLongLine; ++i) {
        if (i == text.size() || LineEndingMap::lineBreakLength(text, i) > 0) {
            hasLongLine = i - lineStart > longestViewLine;
            lineStart = i + 1;
        }
    }
    if (!hasLongLine || isReadOnly()) {
        FillingPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const qsizetype breakLength = i < text.size() ? LineEndingMap::lineBreakLength(text, i) : 0;
        if (i < text.size() && breakLength == 0)
            continue;
        const QStringView line = QStringView(text).mid(lineStart, i - lineStart);
        qsizetype pieceStart = 0;
        for (const qsizetype cut : LineEndingMap::softBreaksOf(line, longestViewLine)) {
            cursor.insertText(line.mid(pieceStart, cut - pieceStart).toString());
            cursor.insertBlock(nextSoftBreakFormat());
            pieceStart = cut;
        }
        cursor.insertText(line.mid(pieceStart).toString());
        if (i < text.size())
            cursor.insertBlock(QTextBlockFormat());
        i += std::max<qsizetype>(breakLength, 1) - 1;
        lineStart = i + 1;
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* HighlightedSyntaxEditor::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    if (m_lineEndings.softBreaksBefore(end) == m_lineEndings.softBreaksBefore(start))
        return FillingPlainTextEdit::createMimeDataFromSelection();
    const qsizetype fileStart = m_lineEndings.fileOffset(start);
    auto* data = new QMimeData;
    data->setText(m_fileText.mid(fileStart, m_lineEndings.fileOffset(end) - fileStart).toString());
    return data;
}

bool HighlightedSyntaxEditor::event(QEvent* event)
{
    if (event->type() == PaneActivity::changeEventType())
        updatePaneVisibility();
    return FillingPlainTextEdit::event(event);
}

void HighlightedSyntaxEditor::paintEvent(QPaintEvent* event)
{
    colorVisibleLines();
    FillingPlainTextEdit::paintEvent(event);
}

void HighlightedSyntaxEditor::resizeEvent(QResizeEvent* event)
{
    FillingPlainTextEdit::resizeEvent(event);
    layoutRuler();
}

void HighlightedSyntaxEditor::layoutRuler()
{
    const int thickness = m_ruler->ruleThickness();
    setViewportMargins(thickness, kVerticalInset - kHorizontalInset, 0, kVerticalInset - kHorizontalInset);
    const QRect area = contentsRect();
    m_ruler->setGeometry(area.left(), area.top(), thickness, area.height());
}

void HighlightedSyntaxEditor::updatePaneVisibility()
{
    const bool isActive = PaneActivity::isPaneActive(this);
    if (!isActive && !m_isHiddenByPane) {
        m_isHiddenByPane = true;
        hide();
    } else if (isActive && m_isHiddenByPane) {
        m_isHiddenByPane = false;
        show();
    }
}

}
