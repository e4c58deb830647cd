#include "notes/ui/note_markdown_preview.h"

#include "notes/document/link_url.h"
#include "notes/document/note_document.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/markdown/note_checklist_tick.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/note_text_view_requests.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/ui/preview_text_layout.h"
#include "state/theme_palette.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDesktopServices>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Insets of the text column, magnified with the text.
constexpr qreal kHorizontalInset = 40;
constexpr qreal kVerticalInset = 32;
// The text column a 200-wide preview leaves between its insets; magnified
// with the text, it holds the short words of a first-level heading whole.
constexpr qreal kNarrowestTextColumn = 120;

// While a long note that replaced another is rendered, the view shows its start rendered alone.
constexpr qsizetype kFirstScreenMarkdownUnits = 16 * 1024;

constexpr char16_t kUncheckedBox = 0x2610;
constexpr char16_t kCheckedBox = 0x2611;

}

NoteMarkdownPreview::NoteMarkdownPreview(NoteDocument& document, NoteEditorFormatting& formatting,
                                         NoteSearchModel& search, const QString& documentID, bool isSecondary,
                                         const ThemeColors& colors, double fontScale, QWidget* parent)
    : NoteTextViewHost([] { return new PreviewMarkdownTextView; }, parent)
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
    connect(&m_builder, &PreviewDocumentBuilder::built, this, &NoteMarkdownPreview::showBuilt);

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
    // The first render, in the colors and at the size it is shown in.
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
    updateGeometry();
    if (!m_rendering)
        return;
    const auto keepPosition = [scroll, position] { scroll->setValue(int(position * scroll->maximum())); };
    // A rendering on its way in comes at the new size.
    if (m_next)
        startBuilding();
    else
        showRendering({m_rendering, m_renderedMarkdown, m_cuts}, false, false);
    if (m_next)
        m_next->after = [after = std::move(m_next->after), keepPosition] {
            after();
            keepPosition();
        };
    else
        keepPosition();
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
    const bool isAnotherText = m_lastRevision != m_document.revision();
    m_lastRevision = m_document.revision();
    m_lastRenderedTextColor = m_textColor;
    // What was on its way into the view is older than what comes now.
    stopBuilding();
    if (m_document.text().size() > longestRenderedAtOnce) {
        m_isWholeRenderPending = true;
        if (isAnotherText)
            showFirstScreen();
        startWholeRender();
        return;
    }
    m_isWholeRenderPending = false;
    QString markdown = m_document.snapshot();
    auto rendering = std::make_shared<Rendering>(NoteMarkdownRenderer::render(markdown, m_textColor));
    RenderedLineCuts cuts(rendering->string.string());
    showRendering({std::move(rendering), std::move(markdown), std::move(cuts)}, true, true);
}

void NoteMarkdownPreview::startWholeRender()
{
    // One render at a time: a running one asks again when it is done.
    m_isRenderAwaited |= m_worker.start(m_document.snapshot(), m_textColor, nullptr, m_generation);
}

void NoteMarkdownPreview::showFirstScreen()
{
    // The note's start, to a line break: what follows may render it otherwise, so the whole replaces it.
    const QString& text = m_document.text();
    qsizetype end = text.indexOf(QLatin1Char('\n'), kFirstScreenMarkdownUnits);
    if (end < 0 || end > 4 * kFirstScreenMarkdownUnits) {
        end = kFirstScreenMarkdownUnits;
        if (text[end - 1].isHighSurrogate())
            ++end;
    }
    QString markdown = text.left(end);
    auto rendering = std::make_shared<Rendering>(NoteMarkdownRenderer::render(markdown, m_textColor));
    RenderedLineCuts cuts(rendering->string.string());
    takeShown({std::move(rendering), std::move(markdown), std::move(cuts)});
    applyInsets();
    m_textView->prepareForNewContent();
    NoteRichTextDocument::write(m_rendering->string, *m_textView->document(), m_magnification);
    m_textView->setTextCursor(QTextCursor(m_textView->document()));
    m_textView->verticalScrollBar()->setValue(0);
}

QSize NoteMarkdownPreview::minimumSizeHint() const
{
    const QSize base = NoteTextViewHost::minimumSizeHint();
    const int text = int(std::ceil((2 * kHorizontalInset + kNarrowestTextColumn) * m_magnification));
    // The scroll bar takes its own room beside the text.
    const int needed = text + m_textView->verticalScrollBar()->sizeHint().width() + 2 * m_textView->frameWidth();
    return {std::max(base.width(), needed), base.height()};
}

void NoteMarkdownPreview::applyInsets()
{
    const qreal horizontal = kHorizontalInset * m_magnification;
    const qreal vertical = kVerticalInset * m_magnification;
    m_textView->setTextInsets(QMarginsF(horizontal, vertical, horizontal, vertical));
}

void NoteMarkdownPreview::writeDocument()
{
    applyInsets();
    m_textView->prepareForNewContent();
    NoteRichTextDocument::write(m_rendering->string, *m_textView->document(), m_magnification);
}

void NoteMarkdownPreview::takeShown(Shown shown)
{
    stopBuilding();
    NoteRenderWorker::release(std::exchange(m_rendering, std::move(shown.rendering)));
    m_renderedMarkdown = std::move(shown.markdown);
    m_cuts = std::move(shown.cuts);
    m_textView->setRenderedTextColor(m_rendering->textColor);
}

void NoteMarkdownPreview::showRendering(Shown shown, bool keepPlace, bool announce)
{
    if (shown.rendering->string.length() <= longestRenderedAtOnce) {
        takeShown(std::move(shown));
        keepingPlaceAndCaret([this] { writeDocument(); }, keepPlace ? KeptPlace::readingPlace : KeptPlace::none);
        if (announce)
            emit rendered();
        return;
    }
    // A long one is written on a worker; the view keeps what it shows, and
    // what it shows it from, until the new document takes its place.
    ++m_generation;
    const KeptPlace kept = keepPlace ? KeptPlace::readingPlace : KeptPlace::none;
    m_next = Next{std::move(shown), [this, place = placeNow(kept), kept, announce] {
                      returnTo(place, kept);
                      if (announce)
                          emit rendered();
                  }};
    startBuilding();
}

void NoteMarkdownPreview::startBuilding()
{
    applyInsets();
    const QTextDocument& shownDocument = *m_textView->document();
    const std::shared_ptr<Rendering>& rendering = m_next->shown.rendering;
    m_builder.start({std::shared_ptr<const NoteAttributedString>(rendering, &rendering->string), m_magnification,
                     shownDocument.defaultFont(), shownDocument.defaultTextOption(), shownDocument.documentMargin(),
                     shownDocument.pageSize(),
                     BlockHeightGuess::of(shownDocument.defaultFont(), shownDocument.pageSize().width(),
                                          m_textView->textLayout()->insets())});
}

void NoteMarkdownPreview::showBuilt(QTextDocument* document, const std::shared_ptr<GuessedBlocks>& blocks)
{
    Next next = *std::exchange(m_next, std::nullopt);
    takeShown(std::move(next.shown));
    m_textView->showDocument(document, std::move(*blocks));
    next.after();
    applySearchRequest();
    catchUp();
}

void NoteMarkdownPreview::catchUp()
{
    // Typing went on while the note was rendered or written, and nothing else will ask again.
    if (!m_rerenderTimer.isActive() && !m_isWholeRenderPending && m_document.text() != m_renderedMarkdown)
        startRerender();
}

void NoteMarkdownPreview::stopBuilding()
{
    m_builder.cancel();
    m_next.reset();
}

void NoteMarkdownPreview::keepingPlaceAndCaret(const std::function<void()>& swap, KeptPlace kept)
{
    const ViewPlace place = placeNow(kept);
    swap();
    returnTo(place, kept);
}

NoteMarkdownPreview::ViewPlace NoteMarkdownPreview::placeNow(KeptPlace kept) const
{
    ViewPlace place;
    place.caret = m_textView->textCursor().selectionStart();
    if (kept == KeptPlace::scrollValue)
        place.scroll = m_textView->verticalScrollBar()->value();
    else if (kept == KeptPlace::readingPlace)
        place.reading = m_textView->readingPlace();
    return place;
}

void NoteMarkdownPreview::returnTo(const ViewPlace& place, KeptPlace kept)
{
    // The caret stays at the start of the old selection, or at the new end.
    QTextDocument& document = *m_textView->document();
    QTextCursor cursor(&document);
    cursor.setPosition(std::min(place.caret, document.characterCount() - 1));
    m_textView->setTextCursor(cursor);
    if (kept == KeptPlace::readingPlace) {
        m_textView->scrollTo(place.reading);
    } else if (kept == KeptPlace::scrollValue) {
        // Lay the text out first, so the scroll range is there to restore into.
        document.documentLayout()->documentSize();
        m_textView->verticalScrollBar()->setValue(place.scroll);
    }
}

void NoteMarkdownPreview::startRerender()
{
    if (!m_lastRenderedTextColor || m_isRenderAwaited || m_worker.isRunning() || m_isWholeRenderPending || m_next)
        return;
    m_isRenderAwaited |= m_worker.start(m_document.snapshot(), *m_lastRenderedTextColor, m_rendering, m_generation);
}

void NoteMarkdownPreview::showRerender(const NoteRenderWorker::Result& result)
{
    m_isRenderAwaited = false;
    // A render, tick or another re-render changed the view since this one started.
    if (result.generation == m_generation && m_isWholeRenderPending) {
        m_isWholeRenderPending = false;
        showRendering({std::const_pointer_cast<Rendering>(result.rendering), result.markdown, result.cuts}, true, true);
        if (!m_next)
            catchUp();
        return;
    }
    if (result.generation == m_generation) {
        if (result.change) {
            keepingPlaceAndCaret(
                [&] {
                    NoteRichTextDocument::replace(*m_textView->document(), result.rendering->string, *result.change,
                                                  m_magnification, m_cuts);
                },
                KeptPlace::scrollValue);
        }
        NoteRenderWorker::release(std::exchange(m_rendering, std::const_pointer_cast<Rendering>(result.rendering)));
        m_renderedMarkdown = result.markdown;
        m_cuts = result.cuts;
        ++m_generation;
        emit rendered();
    }
    if (m_isWholeRenderPending) {
        startWholeRender();
        return;
    }
    catchUp();
}

void NoteMarkdownPreview::toggleChecklistItem(TextRange line)
{
    // The tick goes into what is on screen; a document still being written
    // from before it is written again from the note with the tick in it.
    const bool wasBuilding = m_next.has_value();
    stopBuilding();
    tickChecklistItem(line);
    if (wasBuilding) {
        m_isWholeRenderPending = true;
        startWholeRender();
    }
}

void NoteMarkdownPreview::tickChecklistItem(TextRange line)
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
    // Positions in the rendering leave out the view's cuts of long lines; the
    // note's line is the rendered line's, never a count of the view's blocks.
    const qsizetype cutsBefore = m_cuts.cutsBefore(block.position());
    const qsizetype lineStart = block.position() - cutsBefore;
    const std::optional<int> sourceLine = m_rendering->sourceLineAt(lineStart);
    if (box < 0 || !sourceLine)
        return;
    const bool checked = !attributes.checklistChecked.value_or(false);

    // The box changes in the note as it is now, which may be ahead of what is on screen.
    const QString& note = m_document.text();
    const std::optional<NoteChecklistTick::Change> change =
        NoteChecklistTick::tick(m_renderedMarkdown, note, *sourceLine, checked);
    if (!change) {
        // The line is no longer that item: show the note as it is and drop the tick.
        render();
        return;
    }

    // The glyph and the line's state change in place; the rest stays as rendered.
    // The rendered line may span several blocks of the document (a carriage
    // return inside it), so its extent comes from the string's line feeds.
    const qsizetype boxPosition = block.position() + box;
    if (m_rendering.use_count() > 1)
        m_rendering = std::make_shared<Rendering>(*m_rendering);
    NoteAttributedString& string = m_rendering->string;
    qsizetype lineEnd = string.string().indexOf(QLatin1Char('\n'), lineStart);
    if (lineEnd < 0)
        lineEnd = string.length();
    string.modify(lineStart, lineEnd - lineStart, [checked](NoteTextAttributes& a) { a.checklistChecked = checked; });
    const QString oldGlyph = string.string().mid(lineStart + box, 1);
    const QChar newGlyph(checked ? kCheckedBox : kUncheckedBox);
    string.replaceCharacter(lineStart + box, newGlyph);

    // The caret and selection stay where they were, not pushed past the new glyph.
    const int anchor = m_textView->textCursor().anchor();
    const int caret = m_textView->textCursor().position();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(block.position());
    cursor.setPosition(int(m_cuts.documentPosition(lineEnd)), QTextCursor::KeepAnchor);
    QTextCharFormat state;
    state.setProperty(NoteRichTextDocument::checklistCheckedProperty, checked);
    cursor.mergeCharFormat(state);
    // The new glyph takes the old one's format, its new state included.
    cursor.setPosition(int(boxPosition));
    cursor.setPosition(int(boxPosition + 1), QTextCursor::KeepAnchor);
    cursor.insertText(QString(newGlyph), cursor.charFormat());
    cursor.endEditBlock();
    if (m_textView->textCursor().anchor() != anchor || m_textView->textCursor().position() != caret) {
        QTextCursor kept(&document);
        kept.setPosition(anchor);
        kept.setPosition(caret, QTextCursor::KeepAnchor);
        m_textView->setTextCursor(kept);
    }

    m_renderedMarkdown = TextEdit{{change->inRendered}, {}}.applied(std::move(m_renderedMarkdown));
    ++m_generation;
    m_document.applyUserEdit(change->inNote.range.location, change->inNote.range.length, change->inNote.text,
                             NoteDocument::EditSource::preview);
    if (onUserEdit)
        onUserEdit();

    QAccessibleTextUpdateEvent update(m_textView, int(boxPosition), oldGlyph, QString(newGlyph));
    QAccessible::updateAccessibility(&update);
}

std::optional<int> NoteMarkdownPreview::firstVisibleSourceLine() const
{
    // While a long note is on its way into the view, what is shown is not yet the rendering.
    if (!m_rendering || m_isWholeRenderPending || m_next)
        return std::nullopt;
    return m_rendering->sourceLineAt(m_cuts.textPosition(m_textView->cursorForPosition(QPoint(0, 0)).position()));
}

void NoteMarkdownPreview::openLink(const QString& destination)
{
    if (const std::optional<QUrl> url = linkToOpen(destination); url && onOpenLink)
        onOpenLink(*url);
}

void NoteMarkdownPreview::applySearchRequest()
{
    // A note on its way into the view is searched once it is whole.
    if (m_isSecondary || m_isWholeRenderPending || m_next)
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
