#include "notes/ui/note_markdown_editor.h"

#include "notes/document/note_document.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/markdown/markdown_source_editing.h"
#include "notes/markdown/note_markdown_block.h"
#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_text_view_requests.h"
#include "platform/text_document_change.h"
#include "state/theme_palette.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

constexpr int kTextInset = 12;
// A note longer than this is filled in while the event loop runs, however
// few its lines: Qt takes about a tenth of a second per MiB of prose.
constexpr qsizetype kMostUnitsFilledAtOnce = 512 * 1024;

}

NoteMarkdownEditor::NoteMarkdownEditor(NoteDocument& document, NoteEditorFormatting& formatting,
                                       NoteSearchModel& search, const QString& documentID, const ThemeColors& colors,
                                       double fontScale, QWidget* parent)
    : NoteTextViewHost([] { return new MarkdownTextView; }, parent)
    , m_document(document)
    , m_formatting(formatting)
    , m_search(search)
    , m_textView(static_cast<MarkdownTextView*>(hostedView()))
    , m_documentID(documentID)
{
    m_textView->setAccessibleName(QStringLiteral("Note Source"));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textView->setUndoRedoEnabled(true);
    m_textView->document()->setDocumentMargin(kTextInset);
    m_textView->setMostUnitsFilledAtOnce(kMostUnitsFilledAtOnce);
    connect(m_textView, &FillingPlainTextEdit::fillFinished, this, &NoteMarkdownEditor::textFilled);

    using namespace MarkdownSourceEditing;
    m_textView->onToggleChecklist = [this] { return perform(toggleChecklist); };
    m_textView->canToggleChecklist = [this] {
        const QTextCursor cursor = m_textView->textCursor();
        const qsizetype start = m_lineEndings.fileOffset(cursor.selectionStart());
        const qsizetype end = m_lineEndings.fileOffset(cursor.selectionEnd());
        return !checklistMarkerRanges(m_document.text(), {start, end - start}).isEmpty();
    };
    m_textView->onInsertNewline = [this] { return perform(continueChecklist); };
    m_textView->onBold = [this] {
        perform([](QStringView text, TextRange selection) {
            return wrapSelection(text, selection, QStringLiteral("**"), QStringLiteral("**"));
        });
    };
    m_textView->onItalic = [this] {
        perform([](QStringView text, TextRange selection) {
            return wrapSelection(text, selection, QStringLiteral("*"), QStringLiteral("*"));
        });
    };

    m_textView->installEventFilter(this);
    connect(m_textView->document(), &QTextDocument::contentsChange, this,
            &NoteMarkdownEditor::textViewContentsChanged);
    connect(&m_document, &NoteDocument::revisionChanged, this, [this](int revision) {
        if (m_lastRevision != revision)
            load();
        applySearchRequest();
    });
    connect(&m_document, &NoteDocument::userEdits, this,
            [this](NoteDocument::EditSource source, const NoteDocument::Change& change) {
                if (source == NoteDocument::EditSource::preview)
                    showPreviewEdit(change);
            });
    connect(&m_search, &NoteSearchModel::requestChanged, this, &NoteMarkdownEditor::applySearchRequest);
    connect(&m_formatting, &NoteEditorFormatting::requestChanged, this, &NoteMarkdownEditor::applyFormattingRequest);
    connect(&m_formatting, &NoteEditorFormatting::focusRequestChanged, this, &NoteMarkdownEditor::applyFocusRequest);

    setColors(colors);
    setFontScale(fontScale);
    // The first load takes the text whatever the revision.
    load();
    updatePaneVisibility();
    applySearchRequest();
    applyFocusRequest();
    applyFormattingRequest();
}

NoteMarkdownEditor::~NoteMarkdownEditor()
{
    // The fill reads m_fillText, which goes before the view does.
    m_textView->stopFilling();
}

void NoteMarkdownEditor::setDocumentID(const QString& documentID)
{
    if (documentID == m_documentID)
        return;
    // Undo never reaches into another note's text.
    m_textView->document()->clearUndoRedoStacks();
    m_documentID = documentID;
    forgetSearchRequest();
    load();
    applySearchRequest();
    applyFocusRequest();
    applyFormattingRequest();
}

void NoteMarkdownEditor::setColors(const ThemeColors& colors)
{
    ThemePalette::apply(m_textView, colors);
}

void NoteMarkdownEditor::setFontScale(double fontScale)
{
    if (m_lastFontScale == fontScale)
        return;
    m_lastFontScale = fontScale;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Where the platform names no monospaced family, the hint still finds one.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(baseFontSize * fontScale);
    font.setWeight(QFont::Normal);
    m_textView->setFont(font);
}

void NoteMarkdownEditor::load()
{
    m_lastRevision = m_document.revision();
    const QString& text = m_document.text();
    if (isShowing(text))
        return;
    m_isUpdatingTextView = true;
    m_placeAfterFill.reset();
    // The note's own text changes in place with each edit; the fill reads a
    // snapshot, and a long note fills in while the event loop runs.
    m_fillText = m_document.snapshot();
    m_lineEndings = LineEndingMap(m_fillText);
    // A fresh undo history: undo never applies to a text it was not recorded on.
    if (!m_textView->fillText(m_fillText, m_lineEndings, [] { return QTextBlockFormat(); }))
        m_fillText = QString();
    m_isUpdatingTextView = false;
}

void NoteMarkdownEditor::textFilled()
{
    m_fillText = QString();
    const std::optional<Place> place = std::exchange(m_placeAfterFill, std::nullopt);
    if (place && !m_textView->movedCaretSinceFill())
        restorePlace(*place);
    // A find waits for the whole text.
    applySearchRequest();
}

bool NoteMarkdownEditor::isShowing(const QString& text) const
{
    if (m_textView->isFilling())
        return m_document.textEquals(m_fillText);
    const QTextDocument& shown = *m_textView->document();
    if (m_lineEndings.viewLength(text.size()) != shown.characterCount() - 1)
        return false;
    return m_lineEndings.fileTextForViewText(shown.toRawText()) == text;
}

void NoteMarkdownEditor::showPreviewEdit(const NoteDocument::Change& change)
{
    // The edit goes into the whole text the map describes, as one undoable step.
    m_textView->finishFilling();
    const QString& text = m_document.text();
    const qsizetype caret = m_textView->textCursor().selectionStart();
    // Only what changed goes into the view, as one undoable step; the map,
    // which still describes the text before the edit, places it.
    const qsizetype viewStart = m_lineEndings.viewOffset(change.position);
    const qsizetype viewEnd = m_lineEndings.viewOffset(change.position + change.removed);
    const QString added = LineEndingMap::viewText(QStringView(text).mid(change.position, change.added));
    m_isUpdatingTextView = true;
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(viewStart));
    cursor.setPosition(int(viewEnd), QTextCursor::KeepAnchor);
    cursor.insertText(added);
    m_lineEndings = LineEndingMap(text);
    m_isUpdatingTextView = false;
    const qsizetype length = m_lineEndings.viewLength(text.size());
    selectInView(std::min(caret, length), std::min(caret, length));
}

void NoteMarkdownEditor::textViewContentsChanged(int position, int removed, int added)
{
    // A view that shows part of the note has nothing to say about its text.
    if (m_isUpdatingTextView || m_textView->isFilling())
        return;
    const QString& text = m_document.text();
    const std::optional<TextDocumentChange> change =
        textDocumentChange(*m_textView->document(), m_lineEndings.viewLength(text.size()), position, removed, added);
    if (!change) {
        // Rebuild the note's text from the view when an edit cannot be followed.
        const QString rebuilt = m_lineEndings.fileTextForViewText(m_textView->document()->toRawText());
        m_lineEndings = LineEndingMap(rebuilt);
        m_document.applyUserEdit(rebuilt, NoteDocument::EditSource::editor);
    } else if (change->isEmpty()) {
        return;
    } else {
        // The map reads the note's text from just before the edit on, in place.
        const qsizetype tailStart = m_lineEndings.editContextStart(change->position);
        const LineEndingMap::FileEdit edit = m_lineEndings.edit(QStringView(text).mid(tailStart), tailStart,
                                                                change->position, change->removed, change->added);
        m_document.applyUserEdit(edit.start, edit.removed, edit.inserted, NoteDocument::EditSource::editor);
    }
    if (onUserEdit)
        onUserEdit();
}

bool NoteMarkdownEditor::perform(const std::function<std::optional<TextEdit>(QStringView, TextRange)>& operation)
{
    m_textView->finishFilling();
    const QTextCursor current = m_textView->textCursor();
    const qsizetype start = m_lineEndings.fileOffset(current.selectionStart());
    const qsizetype end = m_lineEndings.fileOffset(current.selectionEnd());
    const std::optional<TextEdit> edit = operation(m_document.text(), {start, end - start});
    if (!edit)
        return false;
    // The view positions of every replacement, taken before the first one changes the text.
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    for (const TextReplacement& replacement : edit->replacements)
        ranges.emplace_back(m_lineEndings.viewOffset(replacement.range.location),
                            m_lineEndings.viewOffset(replacement.range.end()));
    QTextCursor cursor(m_textView->document());
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        cursor.setPosition(int(ranges[i].first));
        cursor.setPosition(int(ranges[i].second), QTextCursor::KeepAnchor);
        cursor.insertText(LineEndingMap::viewText(edit->replacements[qsizetype(i)].text));
    }
    cursor.endEditBlock();
    selectInView(m_lineEndings.viewOffset(edit->selection.location), m_lineEndings.viewOffset(edit->selection.end()));
    m_textView->ensureCursorVisible();
    return true;
}

void NoteMarkdownEditor::selectInView(qsizetype viewStart, qsizetype viewEnd)
{
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(viewStart));
    cursor.setPosition(int(viewEnd), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
}

NoteMarkdownEditor::Place NoteMarkdownEditor::place() const
{
    if (m_placeAfterFill && !m_textView->movedCaretSinceFill())
        return *m_placeAfterFill;
    const QTextCursor cursor = m_textView->textCursor();
    return {cursor.anchor(), cursor.position(), m_textView->cursorForPosition(QPoint(0, 0)).blockNumber()};
}

void NoteMarkdownEditor::restorePlace(const Place& place)
{
    // A place may lie beyond what is shown yet: it waits for the whole text.
    if (m_textView->isFilling()) {
        m_placeAfterFill = place;
        return;
    }
    // The note may have changed meanwhile (a tick in the preview); the place stays within it.
    const int last = m_textView->document()->characterCount() - 1;
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(std::clamp(place.anchor, 0, last));
    cursor.setPosition(std::clamp(place.position, 0, last), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    const int topBlock = place.topBlock >= 0 ? place.topBlock : cursor.block().blockNumber();
    m_pendingTopBlock = std::clamp(topBlock, 0, m_textView->document()->blockCount() - 1);
    showPendingTopBlock();
}

void NoteMarkdownEditor::showSourceLine(int line)
{
    const qsizetype start = NoteMarkdownBlock::lineStart(m_document.text(), line).value_or(m_document.text().size());
    const int position = int(m_lineEndings.viewOffset(start));
    restorePlace({position, position, Place::caretBlock});
}

void NoteMarkdownEditor::showPendingTopBlock()
{
    if (!m_pendingTopBlock || !m_textView->isVisible())
        return;
    const QTextBlock top = m_textView->document()->findBlockByNumber(*m_pendingTopBlock);
    m_textView->verticalScrollBar()->setValue(top.firstLineNumber());
    m_pendingTopBlock.reset();
}

bool NoteMarkdownEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A new view gets its size only once shown; the top block waits for it.
    if (watched == m_textView && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        showPendingTopBlock();
    return NoteTextViewHost::eventFilter(watched, event);
}

void NoteMarkdownEditor::applySearchRequest()
{
    // A find reads the view's text, which is whole once filled.
    if (m_textView->isFilling())
        return;
    if (const std::optional<NoteSearchRequest> request = newSearchRequest(m_search))
        NoteTextViewRequests::perform(m_search, *request, m_textView);
}

void NoteMarkdownEditor::applyFocusRequest()
{
    NoteTextViewRequests::applyFocusRequest(m_formatting, m_textView, m_documentID);
}

void NoteMarkdownEditor::applyFormattingRequest()
{
    if (!m_formatting.request())
        return;
    const NoteFormattingRequest request = *m_formatting.request();
    if (!m_formatting.consume(request, m_documentID))
        return;
    perform([&request](QStringView text, TextRange selection) {
        return MarkdownSourceEditing::perform(request.action, text, selection);
    });
}

}
