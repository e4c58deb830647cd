#include "text_editor/ui/highlighted_syntax_editor.h"

#include "platform/file_drop_pass.h"
#include "platform/text_document_change.h"
#include "state/pane_activity.h"
#include "state/theme_palette.h"
#include "text_editor/syntax/syntax_language.h"
#include "text_editor/ui/line_number_ruler_view.h"
#include "text_editor/ui/syntax_colouring.h"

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

bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
}

HighlightedSyntaxEditor::HighlightedSyntaxEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(true);
    setBackgroundVisible(false);
    document()->setDocumentMargin(kHorizontalInset);

    m_colouring = new SyntaxColouring(document(), m_fileText, m_lineEndings, this);
    m_ruler = new LineNumberRulerView(this);
    connect(m_ruler, &LineNumberRulerView::ruleThicknessChanged, this, &HighlightedSyntaxEditor::layoutRuler);
    connect(document(), &QTextDocument::contentsChange, this, &HighlightedSyntaxEditor::documentContentsChanged);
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
    // The colouring and the ruler watch the document, which the base class destroys later.
    disconnect(document(), nullptr, this, nullptr);
    delete m_ruler;
    delete m_colouring;
}

bool HighlightedSyntaxEditor::apply(const Inputs& inputs)
{
    updatePaneVisibility();
    applyLooks(inputs);
    const bool isReplacement = !m_isPublishingEdit && !sameText(inputs.text, m_fileText);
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
        m_colouring->setColors(colors);
        m_ruler->setGutterColor(colors.editorBackground);
        viewport()->update();
    }
    m_ruler->setNumberColor(inputs.lineNumberColor);
    m_colouring->setLanguage(syntaxLanguage(inputs.language.isEmpty() ? std::nullopt
                                                                      : std::optional<QString>(inputs.language)));
    Inputs looks = inputs;
    looks.text.clear();
    m_looks = looks;
}

void HighlightedSyntaxEditor::replaceText(const QString& text)
{
    const QTextCursor previous = textCursor();
    const qsizetype location = previous.selectionStart();
    const qsizetype length = previous.selectionEnd() - location;

    m_fileText = text;
    m_lineEndings = LineEndingMap(m_fileText);
    m_ruler->updateRuleThickness(m_lineEndings.lineCount());
    m_isApplyingChanges = true;
    setPlainText(m_fileText);
    m_colouring->textReplaced();
    const qsizetype n = m_lineEndings.viewLength(m_fileText.size());
    const qsizetype newLocation = std::min(n, location);
    const qsizetype newLength = std::min(n - newLocation, length);
    QTextCursor cursor(document());
    cursor.setPosition(int(newLocation));
    cursor.setPosition(int(newLocation + newLength), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_isApplyingChanges = false;
}

void HighlightedSyntaxEditor::documentContentsChanged(int position, int removed, int added)
{
    if (m_isApplyingChanges)
        return;
    const std::optional<TextDocumentChange> change =
        textDocumentChange(*document(), m_lineEndings.viewLength(m_fileText.size()), position, removed, added);
    if (!change) {
        resynchronise();
        return;
    }
    if (change->isEmpty())
        return;
    applyEdit(m_lineEndings.edit(m_fileText, change->position, change->removed, change->added));
    m_colouring->textEdited(position, int(change->removed), int(change->added.size()));
}

void HighlightedSyntaxEditor::resynchronise()
{
    const QString text = m_lineEndings.fileTextForViewText(document()->toRawText());
    m_lineEndings = LineEndingMap(text);
    applyEdit({0, m_fileText.size(), text});
    m_colouring->textReplaced();
}

void HighlightedSyntaxEditor::applyEdit(const LineEndingMap::FileEdit& edit)
{
    if (!onTextEdited) {
        m_fileText.replace(edit.start, edit.removed, edit.inserted);
        return;
    }
    m_fileText = QString();
    m_isPublishingEdit = true;
    m_fileText = onTextEdited(edit.start, edit.removed, edit.inserted);
    m_isPublishingEdit = false;
}

void HighlightedSyntaxEditor::colourVisibleLines()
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
    m_colouring->colourLines(first, last);
}

QRectF HighlightedSyntaxEditor::lineGeometry(const QTextBlock& line) const
{
    return blockBoundingGeometry(line).translated(contentOffset());
}

bool HighlightedSyntaxEditor::event(QEvent* event)
{
    if (event->type() == PaneActivity::changeEventType())
        updatePaneVisibility();
    return QPlainTextEdit::event(event);
}

void HighlightedSyntaxEditor::paintEvent(QPaintEvent* event)
{
    colourVisibleLines();
    QPlainTextEdit::paintEvent(event);
}

void HighlightedSyntaxEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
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
