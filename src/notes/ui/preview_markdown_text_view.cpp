#include "notes/ui/preview_markdown_text_view.h"

#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/preview_text_layout.h"
#include "platform/text_document_retirement.h"
#include "platform/text_document_settings.h"
#include "platform/soft_line_break.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {

constexpr qreal kDividerOpacity = 0.35;

// The character format of a block's first character: where the renderer's line attributes sit.
QTextCharFormat lineFormat(const QTextBlock& block)
{
    const QTextBlock::iterator first = block.begin();
    return first.atEnd() ? QTextCharFormat() : first.fragment().charFormat();
}

}

PreviewMarkdownTextView::PreviewMarkdownTextView(QWidget* parent)
    : QTextEdit(parent)
    , m_retirement(&TextDocumentRetirement::ofApplication())
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    showNewDocument();
}

PreviewMarkdownTextView::~PreviewMarkdownTextView()
{
    // A long note's document goes a stretch at a time, not with the view.
    QTextDocument* shown = document();
    if (shown->parent() != this)
        return;
    m_layout->stop();
    // Handed back first, so nothing of it points at this view; those
    // listening to the view are partly gone already.
    shown->setParent(nullptr);
    blockSignals(true);
    setDocument(nullptr);
    m_retirement->retire(shown);
}

void PreviewMarkdownTextView::prepareForNewContent()
{
    if (document()->blockCount() > longestDocumentClearedAtOnce)
        showNewDocument();
}

void PreviewMarkdownTextView::showNewDocument()
{
    auto* fresh = new QTextDocument;
    copyTextDocumentSettings(*document(), *fresh);
    fresh->setUndoRedoEnabled(false);
    showDocument(fresh);
}

void PreviewMarkdownTextView::showDocument(QTextDocument* document, GuessedBlocks blocks)
{
    QTextDocument* old = this->document();
    // The text view's first document is its own, and goes when another is set.
    const bool isOurs = old->parent() == this;
    document->setParent(this);
    auto* layout = new PreviewTextLayout(document, std::move(blocks));
    if (m_layout) {
        layout->setInsets(m_layout->insets());
        m_layout->stop();
    }
    document->setDocumentLayout(layout);
    m_layout = layout;
    applyRecoloring();
    // Blocks laid out above what is on screen leave it where it was.
    connect(m_layout, &PreviewTextLayout::heightChangedAbove, this, [this](qreal y, qreal change) {
        QScrollBar* scroll = verticalScrollBar();
        if (scroll->value() > 0 && scroll->value() >= y)
            scroll->setValue(scroll->value() + int(std::round(change)));
    });
    setDocument(document);
    if (isOurs)
        m_retirement->retire(old);
}

void PreviewMarkdownTextView::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyRecoloring();
    viewport()->update();
}

void PreviewMarkdownTextView::setRenderedTextColor(const QColor& color)
{
    m_renderedTextColor = color;
    applyRecoloring();
}

void PreviewMarkdownTextView::applyRecoloring()
{
    if (m_layout)
        m_layout->setRecoloring(m_renderedTextColor, m_textColor);
}

void PreviewMarkdownTextView::setTextInsets(const QMarginsF& insets)
{
    m_layout->setInsets(insets);
}

TextRange PreviewMarkdownTextView::lineRange(const QTextBlock& block) const
{
    // A block's length counts the break after it, even after the last block, which has none.
    const qsizetype length = block.next().isValid() ? block.length() : block.length() - 1;
    return {block.position(), length};
}

std::optional<TextRange> PreviewMarkdownTextView::checklistLineRange() const
{
    const QTextDocument& text = *document();
    const int location = textCursor().selectionStart();
    if (location >= text.characterCount() - 1)
        return std::nullopt;
    // A caret at the end of a checklist line, before its break, is on that line too.
    const bool isOnChecklist = NoteRichTextDocument::attributesAt(text, location).checklistChecked.has_value()
        || (location > 0 && NoteRichTextDocument::attributesAt(text, location - 1).checklistChecked.has_value());
    if (!isOnChecklist)
        return std::nullopt;
    QTextBlock block = text.findBlock(location);
    // A long line shown cut is ticked by its first piece, which holds the box.
    while (SoftLineBreak::startsBlock(block))
        block = block.previous();
    if (!NoteRichTextDocument::attributesAt(text, block.position()).checklistChecked)
        return std::nullopt;
    return lineRange(block);
}

bool PreviewMarkdownTextView::toggleChecklistItem()
{
    const std::optional<TextRange> line = checklistLineRange();
    if (!line)
        return false;
    if (onToggleChecklist)
        onToggleChecklist(*line);
    return true;
}

QMimeData* PreviewMarkdownTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // The cuts of long lines are the view's alone: what is copied goes without them.
    std::vector<int> cuts;
    for (QTextBlock block = document()->findBlock(start).next(); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (SoftLineBreak::startsBlock(block))
            cuts.push_back(block.position() - 1 - start);
    }
    if (cuts.empty())
        return QTextEdit::createMimeDataFromSelection();
    QString text = cursor.selection().toPlainText();
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut)
        text.remove(*cut, 1);
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

bool PreviewMarkdownTextView::isToggleKey(const QKeyEvent& event)
{
    // Exactly Ctrl: Ctrl+Shift+Return and Ctrl+Alt+Return never toggle.
    return event.key() == Qt::Key_Return && event.modifiers() == Qt::ControlModifier;
}

bool PreviewMarkdownTextView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isToggleKey(*static_cast<QKeyEvent*>(event))
        && checklistLineRange()) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void PreviewMarkdownTextView::keyPressEvent(QKeyEvent* event)
{
    if (isToggleKey(*event) && toggleChecklistItem()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// A click on the drawn prefix of a checklist line (its indentation, box and
// the spaces after it) ticks the box; it neither moves the caret nor drags.
bool PreviewMarkdownTextView::tickBoxAt(const QPoint& point)
{
    const int index = cursorForPosition(point).position();
    if (index >= document()->characterCount() - 1)
        return false;
    const NoteTextAttributes attributes = NoteRichTextDocument::attributesAt(*document(), index);
    const QTextBlock block = document()->findBlock(index);
    if (!attributes.checklistChecked || index >= block.position() + attributes.visiblePrefixLength.value_or(0))
        return false;
    m_isTogglingClick = true;
    if (onToggleChecklist)
        onToggleChecklist(lineRange(block));
    return true;
}

void PreviewMarkdownTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        if (tickBoxAt(point)) {
            event->accept();
            return;
        }
        m_pressedLink = anchorAt(point);
        m_pressPoint = point;
    }
    QTextEdit::mousePressEvent(event);
}

// A quick second press on a box comes as a double click; it ticks again.
void PreviewMarkdownTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && tickBoxAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void PreviewMarkdownTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // The end of a click that ticked a box is the box's too.
    if (std::exchange(m_isTogglingClick, false)) {
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
    const QString link = std::exchange(m_pressedLink, QString());
    // A click, not a drag that selects text, on the link it started on.
    const QPoint point = event->position().toPoint();
    const bool isClick = (point - m_pressPoint).manhattanLength() < QApplication::startDragDistance();
    if (event->button() == Qt::LeftButton && !link.isEmpty() && isClick && anchorAt(point) == link && onLinkClicked)
        onLinkClicked(link);
}

std::pair<qreal, qreal> PreviewMarkdownTextView::textColumn() const
{
    const QMarginsF& insets = m_layout->insets();
    const qreal left = insets.left() - horizontalScrollBar()->value();
    return {left, std::max(left, viewport()->width() - insets.right() - horizontalScrollBar()->value())};
}

PreviewMarkdownTextView::ReadingPlace PreviewMarkdownTextView::readingPlace() const
{
    const QTextBlock block = cursorForPosition(QPoint(0, 0)).block();
    const qreal top = document()->documentLayout()->blockBoundingRect(block).top();
    return {block.position(), verticalScrollBar()->value() - top};
}

void PreviewMarkdownTextView::scrollTo(const ReadingPlace& place)
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QTextBlock block = document()->findBlock(std::min(place.position, document()->characterCount() - 1));
    const qreal top = layout->blockBoundingRect(block).top();
    verticalScrollBar()->setValue(int(std::round(top + place.offset)));
}

void PreviewMarkdownTextView::forEachVisibleBlock(
    const std::function<void(const QTextBlock&, const QRectF&)>& paint) const
{
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const qreal height = viewport()->height();
    for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block).translated(offset);
        if (rect.top() > height)
            break;
        paint(block, rect);
    }
}

void PreviewMarkdownTextView::paintEvent(QPaintEvent* event)
{
    const auto [left, right] = textColumn();
    {
        // Quote bands behind the text: the full width of the text column, so
        // consecutive quote lines make one band.
        QPainter painter(viewport());
        painter.setClipRect(event->rect());
        forEachVisibleBlock([&, left = left, right = right](const QTextBlock& block, const QRectF& rect) {
            const QTextCharFormat format = lineFormat(block);
            if (!format.hasProperty(NoteRichTextDocument::quoteBackgroundProperty))
                return;
            QColor band = format.colorProperty(NoteRichTextDocument::quoteBackgroundProperty);
            if (m_layout->isRecoloring()
                && band.rgba() == NoteMarkdownRenderer::quoteBackground(m_layout->recoloredFrom()).rgba())
                band = NoteMarkdownRenderer::quoteBackground(m_layout->recoloredTo());
            painter.fillRect(QRectF(left, rect.top(), right - left, rect.height()), band);
        });
    }
    QTextEdit::paintEvent(event);

    // Divider rules over the text: 1 px in the text color at 35 %, through the middle of the line.
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    QColor rule = m_textColor.isValid() ? m_textColor : palette().color(QPalette::Text);
    rule.setAlphaF(kDividerOpacity);
    painter.setPen(QPen(rule, 1));
    forEachVisibleBlock([&, left = left](const QTextBlock& block, const QRectF& rect) {
        if (lineFormat(block).stringProperty(NoteRichTextDocument::paragraphKindProperty) != QLatin1String("divider"))
            return;
        const QTextLine line = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0) : QTextLine();
        const qreal middle = line.isValid() ? line.y() + line.height() / 2 : rect.height() / 2;
        const qreal y = std::floor(rect.top() + middle) + 0.5;
        painter.drawLine(QPointF(left, y), QPointF(std::max(left, viewport()->width() - left), y));
    });
}

}
