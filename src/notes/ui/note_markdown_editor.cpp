#include "notes/ui/note_markdown_editor.h"

#include "notes/document/note_document.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/markdown/markdown_source_editing.h"
#include "notes/markdown/note_markdown_block.h"
#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_text_view_requests.h"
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

// Where `offset` of the text as `edit` wrote it lies in the note: each line
// break the edit wrote goes into the note as `newLine`, the break typed
// lines get, which may be longer or shorter than the one written.
qsizetype noteOffsetAfter(const TextEdit& edit, qsizetype offset, const QString& newLine)
{
    std::vector<const TextReplacement*> inOrder;
    for (const TextReplacement& replacement : edit.replacements)
        inOrder.push_back(&replacement);
    std::sort(inOrder.begin(), inOrder.end(),
              [](const TextReplacement* a, const TextReplacement* b) { return a->range.location < b->range.location; });
    // How far the edit moved what follows each replacement, and the units the note's breaks add to it.
    qsizetype moved = 0;
    qsizetype added = 0;
    for (const TextReplacement* replacement : inOrder) {
        const qsizetype start = replacement->range.location + moved;
        if (start >= offset)
            break;
        const QStringView written = QStringView(replacement->text).left(std::min(replacement->text.size(), offset - start));
        for (qsizetype at = LineEndingMap::nextLineBreak(written, 0); at < written.size();) {
            const qsizetype length = LineEndingMap::lineBreakLength(written, at);
            added += newLine.size() - length;
            at = LineEndingMap::nextLineBreak(written, at + length);
        }
        moved += replacement->text.size() - replacement->range.length;
    }
    return offset + added;
}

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
    // The fill reads a snapshot of the note, which typing leaves as it is.
    m_textView->setTypingWhileFilling(true);
    connect(m_textView, &FillingPlainTextEdit::fillFinished, this, &NoteMarkdownEditor::textFilled);
    m_textView->noteText = [this]() -> QStringView { return m_document.text(); };

    using namespace MarkdownSourceEditing;
    m_textView->onToggleChecklist = [this] { return perform(toggleChecklist); };
    m_textView->canToggleChecklist = [this] {
        const SoftBreakPlainTextEdit::FileSelection selection = m_textView->fileSelection();
        return !checklistMarkerRanges(m_document.text(), {selection.start, selection.end - selection.start}).isEmpty();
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
    const auto followTextViewDocument = [this] {
        connect(m_textView->document(), &QTextDocument::contentsChange, this,
                &NoteMarkdownEditor::textViewContentsChanged);
    };
    followTextViewDocument();
    connect(m_textView, &FillingPlainTextEdit::documentReplaced, this, followTextViewDocument);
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
    m_textView->cutLines(m_fillText);
    // A fresh undo history: undo never applies to a text it was not recorded on.
    if (!m_textView->fillCutText(m_fillText))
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
    if (m_textView->lineEndings().viewLength(text.size()) != m_textView->document()->characterCount() - 1)
        return false;
    return m_textView->shownText().text == text;
}

void NoteMarkdownEditor::showPreviewEdit(const NoteDocument::Change& change)
{
    // The edit goes into the whole text the view shows, as one undoable step.
    m_textView->finishFilling();
    const QString& text = m_document.text();
    const qsizetype caret = m_textView->fileSelection().start;
    m_isUpdatingTextView = true;
    m_textView->showFileEdit(text, change.position, change.removed, change.added);
    m_isUpdatingTextView = false;
    const qsizetype kept = std::min(caret, text.size());
    m_textView->selectFileText({kept, kept});
}

void NoteMarkdownEditor::textViewContentsChanged(int position, int removed, int added)
{
    if (m_isUpdatingTextView)
        return;
    const std::optional<SoftBreakPlainTextEdit::FollowedChange> change =
        m_textView->followChange(position, removed, added);
    if (!change)
        return;
    const LineEndingMap::FileEdit& edit = change->file;
    if (change->isWholeText)
        m_document.applyUserEdit(edit.inserted, NoteDocument::EditSource::editor);
    else if (edit.removed > 0 || !edit.inserted.isEmpty())
        m_document.applyUserEdit(edit.start, edit.removed, edit.inserted, NoteDocument::EditSource::editor);
    else
        return; // the view only cut or joined its paragraphs
    if (onUserEdit)
        onUserEdit();
}

bool NoteMarkdownEditor::perform(const std::function<std::optional<TextEdit>(QStringView, TextRange)>& operation)
{
    m_textView->finishFilling();
    const SoftBreakPlainTextEdit::FileSelection selection = m_textView->fileSelection();
    const std::optional<TextEdit> edit = operation(m_document.text(), {selection.start, selection.end - selection.start});
    if (!edit)
        return false;
    // The view positions of every replacement, taken before the first one changes the text.
    const LineEndingMap& lineEndings = m_textView->lineEndings();
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    for (const TextReplacement& replacement : edit->replacements)
        ranges.emplace_back(lineEndings.viewOffset(replacement.range.location),
                            lineEndings.viewOffset(replacement.range.end()));
    QTextCursor cursor(m_textView->document());
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        cursor.setPosition(int(ranges[i].first));
        cursor.setPosition(int(ranges[i].second), QTextCursor::KeepAnchor);
        cursor.insertText(LineEndingMap::viewText(edit->replacements[qsizetype(i)].text));
    }
    cursor.endEditBlock();
    const QString& newLine = lineEndings.newLine();
    m_textView->selectFileText({noteOffsetAfter(*edit, edit->selection.location, newLine),
                                noteOffsetAfter(*edit, edit->selection.end(), newLine)});
    m_textView->ensureCursorVisible();
    return true;
}

NoteMarkdownEditor::Place NoteMarkdownEditor::place() const
{
    if (m_placeAfterFill && !m_textView->movedCaretSinceFill())
        return *m_placeAfterFill;
    const LineEndingMap& lineEndings = m_textView->lineEndings();
    const QTextCursor cursor = m_textView->textCursor();
    const int top = m_textView->cursorForPosition(QPoint(0, 0)).block().position();
    return {int(lineEndings.fileOffset(cursor.anchor())), int(lineEndings.fileOffset(cursor.position())),
            int(lineEndings.fileOffset(top))};
}

void NoteMarkdownEditor::restorePlace(const Place& place)
{
    // A place may lie beyond what is shown yet: it waits for the whole text.
    if (m_textView->isFilling()) {
        m_placeAfterFill = place;
        return;
    }
    // The note may have changed meanwhile (a tick in the preview); the place stays within it.
    const int last = int(m_document.text().size());
    auto viewPosition = [&](int notePosition) {
        return int(m_textView->viewPositionOf(std::clamp(notePosition, 0, last)));
    };
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(viewPosition(place.anchor));
    cursor.setPosition(viewPosition(place.position), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    const QTextBlock top = place.top >= 0 ? m_textView->document()->findBlock(viewPosition(place.top)) : cursor.block();
    m_pendingTopBlock = top.blockNumber();
    showPendingTopBlock();
}

void NoteMarkdownEditor::showSourceLine(int line)
{
    const qsizetype start = NoteMarkdownBlock::lineStart(m_document.text(), line).value_or(m_document.text().size());
    restorePlace({int(start), int(start), Place::caretBlock});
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
    // A find selects in the view, which is whole once filled.
    if (m_textView->isFilling())
        return;
    if (const std::optional<NoteSearchRequest> request = newSearchRequest(m_search))
        NoteTextViewRequests::perform(m_search, *request, m_textView, m_document.text());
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
