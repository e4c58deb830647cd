#include "notes/ui/note_markdown_preview.h"

#include "notes/document/link_url.h"
#include "notes/document/note_document.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/markdown/note_checklist_tick.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/note_text_view_requests.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "state/theme_palette.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDesktopServices>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace qm {

namespace {

// Insets of the text column, magnified with the text.
constexpr qreal kHorizontalInset = 40;
constexpr qreal kVerticalInset = 32;

constexpr char16_t kUncheckedBox = 0x2610;
constexpr char16_t kCheckedBox = 0x2611;

}

NoteMarkdownPreview::NoteMarkdownPreview(NoteDocument& document, NoteEditorFormatting& formatting,
                                         NoteSearchModel& search, const QString& documentID, bool isSecondary,
                                         const ThemeColors& colors, double fontScale, QWidget* parent)
    : NoteTextViewHost(new PreviewMarkdownTextView, parent)
    , m_document(document)
    , m_formatting(formatting)
    , m_search(search)
    , m_textView(static_cast<PreviewMarkdownTextView*>(hostedView()))
    , m_documentID(documentID)
    , m_isSecondary(isSecondary)
{
    m_textView->setAccessibleName(QStringLiteral("Note Preview"));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textView->onToggleChecklist = [this](TextRange line) { toggleChecklistItem(line); };
    m_textView->onLinkClicked = [this](const QString& destination) { openLink(destination); };
    onOpenLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    m_rerenderTimer.setSingleShot(true);
    m_rerenderTimer.setInterval(defaultRerenderDelay);
    connect(&m_rerenderTimer, &QTimer::timeout, this, &NoteMarkdownPreview::startRerender);
    connect(&m_worker, &NoteRenderWorker::finished, this, &NoteMarkdownPreview::showRerender);

    connect(&m_document, &NoteDocument::revisionChanged, this, [this](int revision) {
        if (m_lastRevision != revision)
            render();
        applySearchRequest();
    });
    // Its own ticks are already on screen; only the source editor's typing asks for a render.
    connect(&m_document, &NoteDocument::userEdits, this, [this](NoteDocument::EditSource source, const auto&) {
        if (source == NoteDocument::EditSource::editor && m_lastRenderedTextColor)
            m_rerenderTimer.start();
    });
    connect(&m_search, &NoteSearchModel::requestChanged, this, &NoteMarkdownPreview::applySearchRequest);
    connect(&m_formatting, &NoteEditorFormatting::focusRequestChanged, this, &NoteMarkdownPreview::applyFocusRequest);

    m_magnification = std::clamp(fontScale, minimumMagnification, maximumMagnification);
    // The first render, in the colours and at the size it is shown in.
    setColors(colors);
    updatePaneVisibility();
    applySearchRequest();
    applyFocusRequest();
}

void NoteMarkdownPreview::setDocumentID(const QString& documentID)
{
    if (documentID == m_documentID)
        return;
    m_documentID = documentID;
    forgetSearchRequest();
    // Another note is read from its start.
    m_textView->setTextCursor(QTextCursor(m_textView->document()));
    m_textView->verticalScrollBar()->setValue(0);
    applySearchRequest();
    applyFocusRequest();
}

void NoteMarkdownPreview::setColors(const ThemeColors& colors)
{
    ThemePalette::apply(m_textView, colors);
    m_textView->setTextColor(colors.editorText);
    m_textColor = colors.editorText;
    if (m_lastRenderedTextColor != m_textColor)
        render();
}

void NoteMarkdownPreview::setFontScale(double fontScale)
{
    const double magnification = std::clamp(fontScale, minimumMagnification, maximumMagnification);
    if (magnification == m_magnification)
        return;
    QScrollBar* scroll = m_textView->verticalScrollBar();
    const double position = scroll->maximum() > 0 ? double(scroll->value()) / scroll->maximum() : 0;
    m_magnification = magnification;
    if (!m_rendering)
        return;
    keepingScrollAndCaret([this] { writeDocument(); }, false);
    scroll->setValue(int(position * scroll->maximum()));
}

void NoteMarkdownPreview::setSecondary(bool isSecondary)
{
    m_isSecondary = isSecondary;
    applySearchRequest();
    applyFocusRequest();
}

void NoteMarkdownPreview::render()
{
    // Whatever a running re-render produces no longer applies.
    m_rerenderTimer.stop();
    ++m_generation;
    m_renderedMarkdown = m_document.snapshot();
    NoteRenderWorker::release(std::exchange(
        m_rendering, std::make_shared<Rendering>(NoteMarkdownRenderer::render(m_renderedMarkdown, m_textColor))));
    m_lastRevision = m_document.revision();
    m_lastRenderedTextColor = m_textColor;
    keepingScrollAndCaret([this] { writeDocument(); }, true);
    emit rendered();
}

void NoteMarkdownPreview::writeDocument()
{
    const qreal horizontal = kHorizontalInset * m_magnification;
    const qreal vertical = kVerticalInset * m_magnification;
    m_textView->setTextInsets(QMarginsF(horizontal, vertical, horizontal, vertical));
    NoteRichTextDocument::write(m_rendering->string, *m_textView->document(), m_magnification);
}

void NoteMarkdownPreview::keepingScrollAndCaret(const std::function<void()>& swap, bool keepScroll)
{
    // The caret stays at the start of the old selection, or at the new end.
    const int caret = m_textView->textCursor().selectionStart();
    const int scroll = m_textView->verticalScrollBar()->value();
    swap();
    QTextDocument& document = *m_textView->document();
    QTextCursor cursor(&document);
    cursor.setPosition(std::min(caret, document.characterCount() - 1));
    m_textView->setTextCursor(cursor);
    if (!keepScroll)
        return;
    // Lay the text out first, so the scroll range is there to restore into.
    document.documentLayout()->documentSize();
    m_textView->verticalScrollBar()->setValue(scroll);
}

void NoteMarkdownPreview::startRerender()
{
    if (!m_lastRenderedTextColor || m_worker.isRunning())
        return;
    m_worker.start(m_document.snapshot(), *m_lastRenderedTextColor, m_rendering, m_generation);
}

void NoteMarkdownPreview::showRerender(const NoteRenderWorker::Result& result)
{
    // A render, tick or another re-render changed the view since this one started.
    if (result.generation == m_generation) {
        if (result.change) {
            keepingScrollAndCaret(
                [&] {
                    NoteRichTextDocument::replace(*m_textView->document(), result.rendering->string, *result.change,
                                                  m_magnification);
                },
                true);
        }
        NoteRenderWorker::release(std::exchange(m_rendering, std::const_pointer_cast<Rendering>(result.rendering)));
        m_renderedMarkdown = result.markdown;
        ++m_generation;
        emit rendered();
    }
    // Typing went on while it ran and nothing else will ask again.
    if (!m_rerenderTimer.isActive() && m_document.text() != m_renderedMarkdown)
        startRerender();
}

void NoteMarkdownPreview::toggleChecklistItem(TextRange line)
{
    if (line.length <= 0 || !m_rendering)
        return;
    QTextDocument& document = *m_textView->document();
    const NoteTextAttributes attributes = NoteRichTextDocument::attributesAt(document, line.location);
    const int prefix = attributes.visiblePrefixLength.value_or(0);
    if (prefix < 1 || prefix > line.length)
        return;
    const QTextBlock block = document.findBlock(int(line.location));
    const QString prefixText = block.text().left(prefix);
    qsizetype box = prefixText.indexOf(QChar(kUncheckedBox));
    if (const qsizetype checked = prefixText.indexOf(QChar(kCheckedBox)); checked >= 0 && (box < 0 || checked < box))
        box = checked;
    if (box < 0 || std::size_t(block.blockNumber()) >= m_rendering->sourceLines.size())
        return;
    const bool checked = !attributes.checklistChecked.value_or(false);
    const int sourceLine = m_rendering->sourceLines[std::size_t(block.blockNumber())];

    // The box changes in the note as it is now, which may be ahead of what is on screen.
    const QString& note = m_document.text();
    const std::optional<NoteChecklistTick::Change> change =
        NoteChecklistTick::tick(m_renderedMarkdown, note, sourceLine, checked);
    if (!change) {
        // The line is no longer that item: show the note as it is and drop the tick.
        render();
        return;
    }

    // The glyph and the line's state change in place; the rest stays as rendered.
    const qsizetype boxPosition = block.position() + box;
    const qsizetype contentLength = block.length() - 1;
    if (m_rendering.use_count() > 1)
        m_rendering = std::make_shared<Rendering>(*m_rendering);
    NoteAttributedString& string = m_rendering->string;
    string.modify(block.position(), contentLength, [checked](NoteTextAttributes& a) { a.checklistChecked = checked; });
    const QString oldGlyph = string.string().mid(boxPosition, 1);
    const QChar newGlyph(checked ? kCheckedBox : kUncheckedBox);
    string.replaceCharacter(boxPosition, newGlyph);

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(block.position());
    cursor.setPosition(int(block.position() + contentLength), QTextCursor::KeepAnchor);
    QTextCharFormat state;
    state.setProperty(NoteRichTextDocument::checklistCheckedProperty, checked);
    cursor.mergeCharFormat(state);
    // The new glyph takes the old one's format, its new state included.
    cursor.setPosition(int(boxPosition));
    cursor.setPosition(int(boxPosition + 1), QTextCursor::KeepAnchor);
    cursor.insertText(QString(newGlyph), cursor.charFormat());
    cursor.endEditBlock();

    m_renderedMarkdown = TextEdit{{change->inRendered}, {}}.applied(std::move(m_renderedMarkdown));
    ++m_generation;
    m_document.applyUserEdit(change->inNote.range.location, change->inNote.range.length, change->inNote.text,
                             NoteDocument::EditSource::preview);
    if (onUserEdit)
        onUserEdit();

    QAccessibleTextUpdateEvent update(m_textView, int(boxPosition), oldGlyph, QString(newGlyph));
    QAccessible::updateAccessibility(&update);
}

void NoteMarkdownPreview::openLink(const QString& destination)
{
    if (const std::optional<QUrl> url = linkToOpen(destination); url && onOpenLink)
        onOpenLink(*url);
}

void NoteMarkdownPreview::applySearchRequest()
{
    if (m_isSecondary)
        return;
    if (const std::optional<NoteSearchRequest> request = newSearchRequest(m_search))
        NoteTextViewRequests::perform(m_search, *request, m_textView);
}

void NoteMarkdownPreview::applyFocusRequest()
{
    if (!m_isSecondary)
        NoteTextViewRequests::applyFocusRequest(m_formatting, m_textView, m_documentID);
}

}
