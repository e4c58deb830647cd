/*
 * Carries a file's text, with its long lines cut, into a Qt document and back, with
 * `m_lineEndings` translating between file offsets and view positions. A text goes in through
 * cutLines() and then fillCutText(), which relies on the map the first one makes. Edits travel two
 * ways: followChange() turns a change of the document into an edit of the file's text, and
 * showFileEdit() puts an edit of the file's text into the document. Both can widen one shared
 * stretch through noteEdited(), which tidyAfterEdit() works off later from the event loop.
 */
#include "platform/soft_break_plain_text_edit.h"

#include "platform/soft_line_break.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace qm {

// A tidy that is already queued when the document is replaced still runs, but finds no stretch and
// returns at once.
SoftBreakPlainTextEdit::SoftBreakPlainTextEdit(QWidget* parent)
    : FillingPlainTextEdit(parent)
{
    // What was edited in the document before is nothing to tidy in the next.
    connect(this, &FillingPlainTextEdit::documentReplaced, this, [this] { m_editedStretch.reset(); });
}

SoftBreakPlainTextEdit::~SoftBreakPlainTextEdit() = default;

// Must come before fillCutText() with the same text. The numbering of soft breaks goes on from the
// last text instead of starting again.
void SoftBreakPlainTextEdit::cutLines(QStringView fileText)
{
    m_lineEndings = LineEndingMap(fileText, longestViewLine);
    m_editedStretch.reset();
}

bool SoftBreakPlainTextEdit::fillCutText(QStringView fileText, qsizetype caret)
{
    // Passed as a callback so that each soft break can take a number of its own.
    return fillText(fileText, m_lineEndings, [this] { return nextSoftBreakFormat(); }, caret);
}

// Numbers start at 1 because numberOf() reads 0 as no mark. Two neighbouring paragraphs with one
// number would make startsBlock() take the break between them for a real one.
QTextBlockFormat SoftBreakPlainTextEdit::nextSoftBreakFormat() { return SoftLineBreak::format(m_nextSoftBreakNumber++); }

// Runs after the document has changed but while the map and the owner's text still describe the
// state before; the map is brought up to date here, the owner's text by the caller from the
// result.
std::optional<SoftBreakPlainTextEdit::FollowedChange> SoftBreakPlainTextEdit::followChange(int position, int removed,
                                                                                           int added)
{
    // A view that shows part of its text has nothing to say about the file's,
    // but for what is typed into that part.
    if (m_isMarkingSoftBreaks || (isFilling() && !isTypingWhileFilling()))
        return std::nullopt;
    const qsizetype fileSize = viewedFileSize();
    // The map's view length, less what is still to be filled in, is the length the document had
    // before this change.
    std::optional<TextDocumentChange> change = textDocumentChange(
        *document(), m_lineEndings.viewLength(fileSize) - viewLengthToCome(), position, removed, added);
    if (!change) {
        // Rebuilds the file's text from the view when an edit could not be followed.
        ShownText shown = shownText();
        // The map is made before the text is moved into the result below, which leaves
        // `shown.text` without its contents.
        m_lineEndings = LineEndingMap(shown.text, shown.softBreaks);
        FollowedChange followed;
        followed.file = {0, fileSize, std::move(shown.text)};
        followed.isWholeText = true;
        return followed;
    }
    // Qt also reports changes of format alone, which leave the text as it was.
    if (change->isEmpty())
        return std::nullopt;
    // Read before the map is edited: an edit that removes the last soft break can still leave a
    // stale mark for the tidy.
    const bool hadSoftBreaks = !m_lineEndings.softBreaks().empty();
    const std::vector<qsizetype> soft = softBreaksIn(change->position, change->added);
    // Only the file's text from just before the edit on: no more of it moves.
    const qsizetype contextStart = m_lineEndings.editContextStart(change->position);
    FollowedChange followed;
    followed.file = m_lineEndings.edit(viewedFileText(contextStart, fileSize - contextStart), contextStart,
                                       change->position, change->removed, change->added, soft);
    // Paragraphs an edit made too long are cut, and the marks of soft breaks
    // put right where Qt moved them, once the edit is over.
    if (!m_lineEndings.softBreaks().empty() || hadSoftBreaks)
        noteEdited(change->position, change->position + change->added.size());
    // Moved out last, as the lines above still read the change's position and added text.
    followed.view = std::move(*change);
    return followed;
}

void SoftBreakPlainTextEdit::showFileEdit(QStringView fileText, qsizetype start, qsizetype removed, qsizetype added)
{
    // The edit may lie in text not filled in yet, and a cursor can only be set where the document
    // has text.
    finishFilling();
    // The map still describes the text before the edit: it places the edit,
    // and says which soft breaks stay and where they go.
    const qsizetype viewStart = m_lineEndings.viewOffset(start);
    const qsizetype viewEnd = m_lineEndings.viewOffset(start + removed);
    // Breaks inside the removed stretch go, those before it stay and those from its end on shift.
    // With 10 units at 5000 replaced by 30, a break at 4096 stays, one at 5004 is dropped and one
    // at 8192 moves to 8212.
    std::vector<qsizetype> kept;
    for (const qsizetype viewPosition : m_lineEndings.softBreaks()) {
        const qsizetype offset = m_lineEndings.fileOffset(viewPosition);
        if (offset < start)
            kept.push_back(offset);
        else if (offset >= start + removed)
            kept.push_back(offset - removed + added);
    }
    const QString viewAdded = LineEndingMap::viewText(fileText.mid(start, added));
    QTextCursor cursor(document());
    cursor.setPosition(int(viewStart));
    cursor.setPosition(int(viewEnd), QTextCursor::KeepAnchor);
    // Replaces the selected text, so removal and insertion are undone together.
    cursor.insertText(viewAdded);
    const bool hadSoftBreaks = !m_lineEndings.softBreaks().empty();
    // Only the kept breaks go into the new map; paragraphs that need further cuts are left to the
    // tidy.
    m_lineEndings = LineEndingMap(fileText, kept);
    if (hadSoftBreaks || viewAdded.size() > longestViewLine)
        noteEdited(viewStart, viewStart + viewAdded.size());
}

// Reads the marks from the document, so the change must already be in it. A separator at index 4
// of text added at position 10 ends a paragraph at 14, and the block looked up starts at 15.
std::vector<qsizetype> SoftBreakPlainTextEdit::softBreaksIn(qsizetype position, QStringView added) const
{
    std::vector<qsizetype> soft;
    for (qsizetype i = added.indexOf(QChar::ParagraphSeparator); i >= 0;
         i = added.indexOf(QChar::ParagraphSeparator, i + 1)) {
        if (SoftLineBreak::startsBlock(document()->findBlock(int(position + i + 1))))
            soft.push_back(i);
    }
    return soft;
}

// The stretch is held as a cursor, not as two numbers, so that Qt moves it along with later edits
// before the tidy runs.
void SoftBreakPlainTextEdit::noteEdited(qsizetype start, qsizetype end)
{
    if (!m_editedStretch) {
        m_editedStretch = QTextCursor(document());
        m_editedStretch->setPosition(int(start));
        m_editedStretch->setPosition(int(end), QTextCursor::KeepAnchor);
    } else {
        // Both ends are read before the first setPosition(), which drops the old selection. A
        // stretch 100-120 and an edit at 50-60 give 50-120.
        const int from = std::min(int(start), m_editedStretch->selectionStart());
        const int to = std::max(int(end), m_editedStretch->selectionEnd());
        m_editedStretch->setPosition(from);
        m_editedStretch->setPosition(to, QTextCursor::KeepAnchor);
    }
    // Queued, so the tidy never changes the document from inside its own change signal, and
    // several edits in a row share one run.
    if (!m_isTidyScheduled) {
        m_isTidyScheduled = true;
        QMetaObject::invokeMethod(this, &SoftBreakPlainTextEdit::tidyAfterEdit, Qt::QueuedConnection);
    }
}

void SoftBreakPlainTextEdit::tidyAfterEdit()
{
    // Cleared before any work, because the soft breaks inserted below come back through
    // followChange() and may schedule another run.
    m_isTidyScheduled = false;
    const std::optional<QTextCursor> stretch = std::exchange(m_editedStretch, std::nullopt);
    if (!stretch)
        return;
    QTextDocument* document = this->document();
    QTextBlock first = document->findBlock(stretch->selectionStart());
    // The neighbours on both sides are looked at too, since an edit at a paragraph's edge can hand
    // its format to the next one.
    if (first.previous().isValid())
        first = first.previous();
    QTextBlock last = document->findBlock(stretch->selectionEnd());
    if (last.next().isValid())
        last = last.next();

    // Each paragraph's mark says what the map knows of the break before it:
    // Qt gives a new paragraph the format of the one it splits, and keeps the
    // next paragraph's format when it removes an empty one. The view's text
    // does not change, nor do the file and the map.
    m_isMarkingSoftBreaks = true;
    for (QTextBlock block = first;; block = block.next()) {
        // The document's first paragraph has no break before it to ask the map about.
        if (block != document->begin()) {
            const bool isSoft = m_lineEndings.isSoftBreak(block.position() - 1);
            // Stays empty when the map has a real break here but the paragraph carries a number,
            // which clears the mark. An unmarked soft break gets a fresh number; otherwise the
            // format is kept.
            QTextBlockFormat format;
            if (isSoft && !SoftLineBreak::startsBlock(block))
                format = nextSoftBreakFormat();
            else if (isSoft || SoftLineBreak::numberOf(block) == 0)
                format = block.blockFormat();
            if (format != block.blockFormat()) {
                QTextCursor cursor(block);
                // Joins the undo step of the edit, so that one undo takes back both.
                cursor.joinPreviousEditBlock();
                cursor.setBlockFormat(format);
                cursor.endEditBlock();
            }
        }
        if (block == last)
            break;
    }
    m_isMarkingSoftBreaks = false;

    // Soft breaks go in from the last, so the positions before stay put; each
    // comes back through followChange() as a soft break.
    std::vector<QTextBlock> tooLong;
    for (QTextBlock block = first;; block = block.next()) {
        // length() counts the paragraph's separator, so it is taken off before comparing.
        if (block.length() - 1 > longestViewLine)
            tooLong.push_back(block);
        if (block == last)
            break;
    }
    QTextCursor cursor(document);
    // For a paragraph at 1000 with cuts at 4096 and 8192, the break at 9192 goes in before the one
    // at 5096. The other way round, the later cut would be off by one.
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

// Goes by the paragraphs' marks and not by the map's positions, because followChange() calls it
// when the map no longer fits the document. Paragraphs "ab", "cd" after a soft break and "ef"
// after a real one give "abcd", a line break and "ef", with a soft break at 2.
SoftBreakPlainTextEdit::ShownText SoftBreakPlainTextEdit::shownText() const
{
    ShownText shown;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            if (SoftLineBreak::startsBlock(block))
                shown.softBreaks.push_back(shown.text.size());
            else
                shown.text += m_lineEndings.newLine();
        }
        shown.text += block.text();
    }
    shown.text += fileTextToCome();
    return shown;
}

SoftBreakPlainTextEdit::FileSelection SoftBreakPlainTextEdit::fileSelection() const
{
    // Start and end are in text order, so which end the caret was at is not kept.
    const QTextCursor cursor = textCursor();
    return {m_lineEndings.fileOffset(cursor.selectionStart()), m_lineEndings.fileOffset(cursor.selectionEnd())};
}

qsizetype SoftBreakPlainTextEdit::viewPositionOf(qsizetype fileOffset) const
{
    // viewOffset() gives the position before a soft break: for a cut at 4096 it is 4096, and the
    // result is 4097.
    const qsizetype position = m_lineEndings.viewOffset(fileOffset);
    return m_lineEndings.isSoftBreak(position) ? position + 1 : position;
}

void SoftBreakPlainTextEdit::selectFileText(const FileSelection& selection)
{
    finishFilling();
    const qsizetype start = viewPositionOf(selection.start);
    // The end stays before a soft break, so an empty selection at a cut would run from 4097 back
    // to 4096; the maximum keeps it empty.
    const qsizetype end = std::max(start, m_lineEndings.viewOffset(selection.end));
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void SoftBreakPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (!m_lineEndings.softBreaks().empty() && !isReadOnly() && handleKeyAtSoftBreak(event))
        return;
    FillingPlainTextEdit::keyPressEvent(event);
}

// Returns true when the key has been dealt with, and false to leave it to the base class with the
// caret untouched.
bool SoftBreakPlainTextEdit::handleKeyAtSoftBreak(QKeyEvent* event)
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
    // After the last paragraph block.next() is invalid, which startsBlock() answers with false.
    const bool beforeSoftBreak = cursor.atBlockEnd() && SoftLineBreak::startsBlock(block.next());
    const bool select = event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // With Ctrl or Alt held, Backspace is left to the base class; Shift does not matter.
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
    // The base class now applies the key from the other side of the break. With a break at 4096,
    // Backspace at 4097 first moves to 4096 and then deletes the character at 4095 instead of the
    // break.
    setTextCursor(cursor);
    FillingPlainTextEdit::keyPressEvent(event);
    return true;
}

void SoftBreakPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    const QString text = source ? source->text() : QString();
    // Lines short enough go in as Qt puts them.
    bool hasLongLine = false;
    qsizetype lineStart = 0;
    // Runs one step past the last character so that a last line without a line break is measured
    // too.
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
    // One edit block makes the whole paste one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const qsizetype breakLength = i < text.size() ? LineEndingMap::lineBreakLength(text, i) : 0;
        if (i < text.size() && breakLength == 0)
            continue;
        const QStringView line = QStringView(text).mid(lineStart, i - lineStart);
        qsizetype pieceStart = 0;
        // A line of 10000 characters with cuts at 4096 and 8192 goes in as pieces of 4096, 4096
        // and 1808, the last one after the loop.
        for (const qsizetype cut : LineEndingMap::softBreaksOf(line, longestViewLine)) {
            cursor.insertText(line.mid(pieceStart, cut - pieceStart).toString());
            cursor.insertBlock(nextSoftBreakFormat());
            pieceStart = cut;
        }
        cursor.insertText(line.mid(pieceStart).toString());
        // The plain format keeps the new paragraph from inheriting the number of the piece before
        // it. The end of the text starts no paragraph.
        if (i < text.size())
            cursor.insertBlock(QTextBlockFormat());
        // Passes a break of two characters as one: for one at 10, `i` becomes 11 and the next line
        // starts at 12.
        i += std::max<qsizetype>(breakLength, 1) - 1;
        lineStart = i + 1;
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* SoftBreakPlainTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    // Equal counts mean that no soft break lies inside the selection, so Qt's own copy already
    // holds the right text.
    if (m_lineEndings.softBreaksBefore(end) == m_lineEndings.softBreaksBefore(start))
        return FillingPlainTextEdit::createMimeDataFromSelection();
    const qsizetype fileStart = m_lineEndings.fileOffset(start);
    // Has no parent; as with Qt's own version, the caller takes ownership.
    auto* data = new QMimeData;
    data->setText(viewedFileText(fileStart, m_lineEndings.fileOffset(end) - fileStart).toString());
    return data;
}

}
