/*
 * Drives the Markdown source editor with keys, clipboard, formatting requests and changes to the
 * document, and compares three things: the note's text, the text the view shows, and the edits
 * that were reported. The two texts differ by design. The view has one unit for a line break that
 * may be CR LF in the note, it fills long notes in step by step, and it cuts very long lines with
 * breaks the note does not have. The three fixtures cover these cases in turn, each starting from
 * an opened note.
 */
#include "note_views_fixture.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_text_view_accessible.h"
#include "platform/line_ending_map.h"
#include "platform/soft_line_break.h"
#include "platform/text_document_retirement.h"
#include "state/pane_activity.h"
#include "support/eventually.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace qm {

class NoteMarkdownEditorTest : public testing::Test {
protected:
    void open(const QString& text, const QString& documentID = NoteModels::noteA())
    {
        // The text is loaded before the editor is built, which reads it from the document. The
        // earlier editor goes first, so that two of them never act on the same requests while a
        // new note is being set up.
        models.load(text);
        editor.reset();
        editor = std::make_unique<NoteMarkdownEditor>(models.document, models.formatting, models.search, documentID,
                                                      ThemeColors::light(), 1.0, &pane);
        editor->onUserEdit = [this] { ++userEditCallbacks; };
        editor->resize(600, 400);
        pane.resize(600, 400);
        pane.show();
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        view()->setFocus();
    }

    MarkdownTextView* view() const { return editor->textView(); }
    QString text() const { return models.document.text(); }

    // Puts the caret (or a selection) at positions of the note's text as the view shows it.
    void select(int start, int end = -1)
    {
        // Positions count in the view, where CR LF is one unit: in "a\r\nb" the b is at 2, not at
        // 3. Without an end, both calls set the same position and leave a plain caret.
        QTextCursor cursor(view()->document());
        cursor.setPosition(start);
        cursor.setPosition(end < 0 ? start : end, QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }
    void caretAtEnd() { QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier); }
    void undo() { QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier); }

    NoteModels models;
    // The notes pane the editor sits in.
    QWidget pane;
    // The pane is also the editor's parent. Being declared after it, the editor is destroyed first
    // and takes itself out of the pane, which then has nothing left to delete. The models,
    // declared earlier still, outlive both.
    std::unique_ptr<NoteMarkdownEditor> editor;
    int userEditCallbacks = 0;
};

TEST_F(NoteMarkdownEditorTest, TypingGoesIntoTheDocumentAtOnceAsAnEditorEdit)
{
    open(QStringLiteral("hello"));
    const int revision = models.document.revision();
    caretAtEnd();
    QTest::keyClick(view(), Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("hello!"));
    EXPECT_EQ(models.edits.size(), 1);
    ASSERT_EQ(models.userEdits.size(), 1);
    EXPECT_EQ(models.lastEditSource(), NoteDocument::EditSource::editor);
    EXPECT_EQ(userEditCallbacks, 1);
    // Typing leaves the revision as it was, although the text has changed.
    EXPECT_EQ(models.document.revision(), revision);
    EXPECT_TRUE(models.document.statistics().isUpdating()) << "a count is scheduled";
    EXPECT_EQ(view()->textCursor().position(), 6) << "the view did not reload itself";
}

TEST_F(NoteMarkdownEditorTest, NotesKeepTheirLineEndingsWhileTyped)
{
    struct Case {
        const char* name;
        QString note;
        QString after;
    };
    // The typed Return takes the ending of the line it breaks. In the mixed note that is CR LF,
    // and the lone LF after b stays as it is.
    const Case cases[] = {
        {"CR LF", QStringLiteral("a\r\nb\r\n"), QStringLiteral("ax\r\ny\r\nb\r\n")},
        {"CR", QStringLiteral("a\rb\r"), QStringLiteral("ax\ry\rb\r")},
        {"mixed keeps each", QStringLiteral("a\r\nb\nc"), QStringLiteral("ax\r\ny\r\nb\nc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.note);
        select(1);
        QTest::keyClicks(view(), QStringLiteral("x"));
        QTest::keyClick(view(), Qt::Key_Return);
        QTest::keyClicks(view(), QStringLiteral("y"));
        EXPECT_EQ(text().toStdString(), c.after.toStdString());
    }
}

// Keys at the start, in the middle and at the end of a note, line breaks
// typed and erased: the note holds exactly what was typed in its own line
// endings, and the counts follow it.
TEST_F(NoteMarkdownEditorTest, TypingAnywhereKeepsTheTextAndTheCountsRight)
{
    struct Case {
        const char* name;
        QString note;
        int caret; // in the view, where every line break is one unit
        QString keys; // '\n' presses Return, '\b' Backspace
        QString after;
        // Words, then characters, with CR LF counted as one. "alpha\r\nbeta end\r\n" has 3 words
        // and 5 + 1 + 8 + 1 = 15 characters. A checklist box adds characters but no word, so "- [
        // ] milk" counts 1.
        NoteTextStatistics counts;
    };
    const Case cases[] = {
        {"start", QStringLiteral("alpha beta\ngamma\n"), 0, QStringLiteral("new "),
         QStringLiteral("new alpha beta\ngamma\n"), {4, 21}},
        {"middle of a CR LF note, a line broken", QStringLiteral("alpha beta\r\ngamma delta\r\n"), 16,
         QStringLiteral(" x\ny"), QStringLiteral("alpha beta\r\ngamma x\r\ny delta\r\n"), {6, 27}},
        {"end of a CR LF note", QStringLiteral("alpha\r\nbeta"), 10, QStringLiteral(" end\n"),
         QStringLiteral("alpha\r\nbeta end\r\n"), {3, 15}},
        {"two CR LF lines joined", QStringLiteral("alpha beta\r\ngamma\r\n"), 11, QStringLiteral("\b"),
         QStringLiteral("alpha betagamma\r\n"), {2, 16}},
        {"a checklist box typed", QStringLiteral("milk\r\n"), 0, QStringLiteral("- [ ] "),
         QStringLiteral("- [ ] milk\r\n"), {1, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.note);
        models.document.statistics().setDelay(std::chrono::milliseconds(10));
        // Lets the count of the loaded note finish first, so that the wait after typing is for the
        // count of the typed text.
        ASSERT_EVENTUALLY(!models.document.statistics().isUpdating());
        select(c.caret);
        // One key at a time, so that the counts have to follow a series of small edits and not a
        // single large one.
        for (const QChar key : c.keys) {
            if (key == u'\n')
                QTest::keyClick(view(), Qt::Key_Return);
            else if (key == u'\b')
                QTest::keyClick(view(), Qt::Key_Backspace);
            else
                QTest::keyClicks(view(), QString(key));
        }
        EXPECT_EQ(text().toStdString(), c.after.toStdString());
        ASSERT_EVENTUALLY(!models.document.statistics().isUpdating());
        EXPECT_EQ(models.document.statistics().statistics(), c.counts);
    }
}

TEST_F(NoteMarkdownEditorTest, QuotingCrLfLinesAddsNoEmptyLines)
{
    open(QStringLiteral("a\r\nb\r\nc"));
    // Three view units, a, the break and b, so the first two lines are quoted and c is not. If CR
    // and LF were taken as two breaks, an empty quoted line would appear between them.
    select(0, 3);
    models.formatting.post(NoteModels::noteA(), NoteFormattingAction::of(NoteFormattingAction::Kind::quote));
    EXPECT_EQ(text().toStdString(), "> a\r\n> b\r\nc");
    models.formatting.post(NoteModels::noteA(), NoteFormattingAction::of(NoteFormattingAction::Kind::separator));
    EXPECT_EQ(text().toStdString(), "> a\r\n> b\r\n\r\n---\r\n\r\nc") << "typed breaks take the note's CR LF";
}

TEST_F(NoteMarkdownEditorTest, ReturnContinuesAChecklist)
{
    open(QStringLiteral("- [x] task"));
    caretAtEnd();
    QTest::keyClick(view(), Qt::Key_Return);
    // The new item starts unticked even though the one it continues is ticked.
    EXPECT_EQ(text(), QStringLiteral("- [x] task\n- [ ] "));
    // Return on the empty item ends the list and leaves an empty line.
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("- [x] task\n"));
    // Ten characters of the first line and its break put the empty line at 11: the marker is gone
    // and the caret is where it began.
    EXPECT_EQ(view()->textCursor().position(), 11);
    // A plain line breaks as usual; Shift+Return too, with a real line break.
    QTest::keyClicks(view(), QStringLiteral("plain"));
    QTest::keyClick(view(), Qt::Key_Return);
    // Qt's text views would by default insert a line separator, U+2028, for this key. The expected
    // text has an ordinary break.
    QTest::keyClick(view(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("- [x] task\nplain\n\n"));
}

// An edit that writes line breaks into a CR LF note writes them as CR LF,
// and the caret goes where the edit put it, so what is typed next lands there.
TEST_F(NoteMarkdownEditorTest, EditsWritingLineBreaksInACrLfNoteLeaveTheCaretWhereTheyPutIt)
{
    struct Case {
        const char* name;
        QString note;
        int caret;
        std::function<void()> edit;
        QString after;
    };
    // Caret 9 is the end of "- [ ] one". In the second case the separator goes in front of the
    // line with the caret. It is seven characters in the note, "---" and two CR LF, but five units
    // in the view, so a caret placed by the note's offsets would be two too far.
    const Case cases[] = {
        {"Return continuing a checklist", QStringLiteral("- [ ] one\r\nend"), 9,
         [this] { QTest::keyClick(view(), Qt::Key_Return); }, QStringLiteral("- [ ] one\r\n- [ ] typed\r\nend")},
        {"a separator", QStringLiteral("a\r\nb"), 1,
         [this] {
             models.formatting.post(NoteModels::noteA(),
                                    NoteFormattingAction::of(NoteFormattingAction::Kind::separator));
         },
         QStringLiteral("---\r\n\r\ntypeda\r\nb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.note);
        select(c.caret);
        c.edit();
        QTest::keyClicks(view(), QStringLiteral("typed"));
        EXPECT_EQ(text().toStdString(), c.after.toStdString());
    }
}

TEST_F(NoteMarkdownEditorTest, BoldAndItalicKeysWrapTheSelectionAsOneUndoableStep)
{
    open(QStringLiteral("say word"));
    // The selection starts at the space before the word. The markers go inside it, since "**
    // word**" would not be read as bold, and the selection afterwards is the word alone.
    select(3, 8);
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("say **word**"));
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("word"));
    EXPECT_EQ(models.userEdits.size(), 1) << "one edit for the whole operation";
    undo();
    EXPECT_EQ(text(), QStringLiteral("say word"));

    caretAtEnd();
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("say word****"));
    // The four stars follow the eight characters of the text, so two of them are before the caret.
    // Italic then adds one on either side of it, which moves the caret to 11.
    EXPECT_EQ(view()->textCursor().position(), 10) << "between the markers";
    QTest::keyClick(view(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("say word******"));
    EXPECT_EQ(view()->textCursor().position(), 11);
    QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(text().count(QLatin1Char('*')), 6) << "Ctrl+Alt+B is left to the view";
}

TEST_F(NoteMarkdownEditorTest, CtrlReturnTogglesTheChecklistLines)
{
    open(QStringLiteral("- [ ] a\r\n- [x] b\r\nplain"));
    // In the view the second line starts at 8, so 12 lies within it and both items are touched.
    // One is ticked and one is not: the first toggle ticks both, and the next one, finding both
    // ticked, clears both.
    select(0, 12);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(text().toStdString(), "- [x] a\r\n- [x] b\r\nplain");
    EXPECT_EQ(view()->textCursor().selectionStart(), 0) << "the selection stays";
    EXPECT_EQ(view()->textCursor().selectionEnd(), 12);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text().toStdString(), "- [ ] a\r\n- [ ] b\r\nplain");
    undo();
    EXPECT_EQ(text().toStdString(), "- [x] a\r\n- [x] b\r\nplain") << "each toggle is one undoable step";

    // Away from a checklist the key is the view's own: nothing is toggled.
    caretAtEnd();
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    // Only the start is compared, because the view may do something of its own with the key at the
    // end.
    EXPECT_TRUE(text().startsWith(QStringLiteral("- [x] a\r\n- [x] b\r\nplain")));
}

TEST_F(NoteMarkdownEditorTest, FormattingRequestsAreCarriedOutOnceAndOnlyForTheirNote)
{
    open(QStringLiteral("text"));
    select(0, 4);
    // The check follows at once, without the event loop: a request is dealt with while it is being
    // posted. One for another note must not stay behind, or that note would get it later.
    models.formatting.post(NoteModels::noteB(), NoteFormattingAction::of(NoteFormattingAction::Kind::bold));
    EXPECT_EQ(text(), QStringLiteral("text"));
    EXPECT_FALSE(models.formatting.request().has_value()) << "removed, not carried out";

    models.formatting.post(NoteModels::noteA(), NoteFormattingAction::of(NoteFormattingAction::Kind::strikethrough));
    EXPECT_EQ(text(), QStringLiteral("~~text~~"));
    EXPECT_FALSE(models.formatting.request().has_value());
    // An update of colors or size makes the editor look at its state again, which must not bring
    // back a request already carried out.
    editor->setColors(ThemeColors::dark());
    editor->setFontScale(1.2);
    EXPECT_EQ(text(), QStringLiteral("~~text~~")) << "later updates do not repeat it";

    select(0);
    // Nothing is selected, so a stock label is put in. The host is written in its ASCII form,
    // xn--, and the é of the path as its two UTF-8 bytes, %C3%A9.
    models.formatting.post(NoteModels::noteA(), NoteFormattingAction::link(QStringLiteral("https://例え.jp/é")));
    EXPECT_EQ(text(), QStringLiteral("[link text](https://xn--r8jz45g.jp/%C3%A9)~~text~~"));
    models.formatting.post(NoteModels::noteA(), NoteFormattingAction::of(NoteFormattingAction::Kind::title));
    EXPECT_TRUE(text().startsWith(QStringLiteral("# [link text]")));
}

TEST_F(NoteMarkdownEditorTest, ARequestWaitingBeforeTheEditorExistsIsCarriedOutWhenItAppears)
{
    // Posted while there is no editor, so it stays in the shared object. The text is loaded before
    // the editor is built, so the request finds "item" to act on.
    models.formatting.post(NoteModels::noteA(), NoteFormattingAction::of(NoteFormattingAction::Kind::checklist));
    open(QStringLiteral("item"));
    EXPECT_EQ(text(), QStringLiteral("- [ ] item"));
}

TEST_F(NoteMarkdownEditorTest, UndoNeverReachesATextReplacedFromTheDocument)
{
    open(QStringLiteral("first"));
    caretAtEnd();
    QTest::keyClicks(view(), QStringLiteral(" typed"));
    // The workspace reloads the note after another program changed it.
    models.load(QStringLiteral("changed on disk"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("changed on disk"));
    // Were the earlier steps still there, this would bring back "first" or part of it, and report
    // it as an edit over what is now on disk.
    undo();
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("changed on disk"));
    EXPECT_EQ(text(), QStringLiteral("changed on disk"));
    EXPECT_FALSE(view()->document()->isUndoAvailable());

    // Another note: its text, and no undo into the previous one, even when the text is the same.
    caretAtEnd();
    QTest::keyClicks(view(), QStringLiteral("!"));
    // The document's text is not loaded again here, so a check for a changed text alone would
    // leave the undo steps of the other note in place.
    editor->setDocumentID(NoteModels::noteB());
    EXPECT_FALSE(view()->document()->isUndoAvailable());
    EXPECT_EQ(text(), QStringLiteral("changed on disk!"));
}

TEST_F(NoteMarkdownEditorTest, AnotherNoteRunsTheCurrentFindRequestAgain)
{
    open(QStringLiteral("one apple"));
    models.search.setQuery(QStringLiteral("apple"));
    models.search.search(NoteSearchDirection::next, true);
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("apple"));
    EXPECT_EQ(models.search.matchCount(), 1);

    models.load(QStringLiteral("apple and apple"));
    // No new search is asked for: the change of note alone has to run the request again, from the
    // start of the new text, which puts the selection at 0.
    editor->setDocumentID(NoteModels::noteB());
    EXPECT_EQ(models.search.matchCount(), 2);
    EXPECT_EQ(view()->textCursor().selectionStart(), 0);
}

TEST_F(NoteMarkdownEditorTest, APreviewTickReachesTheViewKeepingTheCaret)
{
    QString note = QStringLiteral("- [ ] a\r\n") + QString(200, QLatin1Char('z'));
    open(note);
    select(120);
    // Index 3 is the space inside the box. Text of the same length leaves later positions valid,
    // so the caret at 120 has no reason to move.
    note[3] = QLatin1Char('x');
    models.document.applyUserEdit(note, NoteDocument::EditSource::preview);
    EXPECT_EQ(view()->document()->firstBlock().text(), QStringLiteral("- [x] a"));
    EXPECT_EQ(view()->textCursor().position(), 120);
    // The one entry is the preview's own edit. Were the view's change reported as well, the same
    // edit would come in twice.
    EXPECT_EQ(models.userEdits.size(), 1) << "the editor did not echo the edit back";
    EXPECT_EQ(userEditCallbacks, 0);

    // The tick is one undoable step of the view: undo goes back to the unticked box, as an edit of the note.
    undo();
    EXPECT_EQ(text().left(9).toStdString(), "- [ ] a\r\n");
    EXPECT_EQ(models.lastEditSource(), NoteDocument::EditSource::editor);

    // A shorter text puts the caret at its new end.
    select(150);
    models.document.applyUserEdit(QStringLiteral("- [x] a"), NoteDocument::EditSource::preview);
    // The new text has seven characters, so the caret from 150 can go no further than 7.
    EXPECT_EQ(view()->textCursor().position(), 7);
}

TEST_F(NoteMarkdownEditorTest, FontFollowsTheZoom)
{
    open(QStringLiteral("x"));
    editor->setFontScale(1.5);
    // The size at scale 1 is 14 points, and 14 times 1.5 is 21.
    EXPECT_EQ(view()->font().pointSizeF(), 21);
    const QFontMetricsF metrics(view()->font());
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W'))) << "monospaced";
    EXPECT_EQ(view()->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

TEST_F(NoteMarkdownEditorTest, AnInactivePaneHidesTheViewButKeepsItsState)
{
    open(QStringLiteral("kept"));
    caretAtEnd();
    QTest::keyClicks(view(), QStringLiteral("!"));
    PaneActivity::setPaneActive(&pane, false);
    EXPECT_FALSE(view()->isVisible());
    PaneActivity::setPaneActive(&pane, true);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("kept!"));
    // The undo steps are still there, so the view was hidden and not built again.
    EXPECT_TRUE(view()->document()->isUndoAvailable());
}

TEST_F(NoteMarkdownEditorTest, TheChecklistActionIsOfferedOnChecklistLines)
{
    open(QStringLiteral("plain\n- [ ] task"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Note Source"));
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);

    select(2);
    EXPECT_FALSE(accessible->actionInterface()->actionNames().contains(NoteTextViewAccessible::toggleChecklistAction));
    // "plain" and its break take six units, so a selection up to 8 reaches into the checklist
    // line. Touching it is enough for the action to be offered, and the plain line stays as it is
    // when the action runs.
    select(2, 8);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(NoteTextViewAccessible::toggleChecklistAction));
    accessible->actionInterface()->doAction(NoteTextViewAccessible::toggleChecklistAction);
    EXPECT_EQ(text(), QStringLiteral("plain\n- [x] task"));

    // The text interface reads and edits through the view.
    ASSERT_NE(accessible->textInterface(), nullptr);
    EXPECT_EQ(accessible->textInterface()->text(0, 5), QStringLiteral("plain"));
    ASSERT_NE(accessible->editableTextInterface(), nullptr);
    accessible->editableTextInterface()->insertText(0, QStringLiteral(">"));
    EXPECT_EQ(text(), QStringLiteral(">plain\n- [x] task"));
}

TEST_F(NoteMarkdownEditorTest, AFocusRequestForItsNoteGivesItTheKeyboard)
{
    open(QStringLiteral("x"));
    view()->clearFocus();
    // Waits below because the keyboard need not arrive within the call. The request is used up by
    // being met, so it cannot take the focus a second time.
    models.formatting.setFocusRequest(NoteModels::noteA());
    ASSERT_EVENTUALLY(view()->hasFocus());
    EXPECT_FALSE(models.formatting.focusRequest().has_value());
}

TEST_F(NoteMarkdownEditorTest, FilesDroppedOnTheNoteAreLeftToTheWindow)
{
    open(QStringLiteral("x"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent fileDrag(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, which is the widget that receives drags in a scrolling view.
    QApplication::sendEvent(view()->viewport(), &fileDrag);
    EXPECT_FALSE(fileDrag.isAccepted());

    QMimeData words;
    words.setText(QStringLiteral("words"));
    QDragEnterEvent textDrag(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &textDrag);
    // The counterpart to the files: the view still takes dropped text, so the refusal above is
    // about what is dragged and not about dragging as such.
    EXPECT_TRUE(textDrag.isAccepted());
}

// A note of more lines than the view takes at once: shown a screen first,
// read-only, and filled in while the event loop runs.
class LongNoteEditorTest : public NoteMarkdownEditorTest {
protected:
    static QString longNote()
    {
        // An item line has 16 characters and CR LF, so it takes 18 in the note and 17 in the view.
        // The tests below turn line numbers into positions with these two figures. The last line
        // has no break.
        QString note;
        for (int i = 0; i < int(FillingPlainTextEdit::mostParagraphsFilledAtOnce) + 5000; ++i)
            note += QStringLiteral("- [ ] item %1\r\n").arg(i, 5, 10, QLatin1Char('0'));
        return note + QStringLiteral("last");
    }

    // Opens the note without running the event loop, so the fill has only begun.
    void openFilling(const QString& text)
    {
        models.load(text);
        editor.reset();
        editor = std::make_unique<NoteMarkdownEditor>(models.document, models.formatting, models.search,
                                                      NoteModels::noteA(), ThemeColors::light(), 1.0, &pane);
        editor->onUserEdit = [this] { ++userEditCallbacks; };
        editor->resize(600, 400);
        pane.resize(600, 400);
        // Both checks make sure the test really starts in mid-fill. A note small enough to be
        // shown at once would make the tests that follow pass without testing anything.
        ASSERT_TRUE(view()->isFilling());
        ASSERT_LT(shownText().size(), LineEndingMap::viewText(text).size());
    }

    // toRawText() leaves paragraph breaks as the view stores them, which is the form viewText()
    // gives, so the two can be compared as they are.
    QString shownText() const { return view()->document()->toRawText(); }
    static QString viewTextOf(const QString& note) { return LineEndingMap::viewText(note); }
};

TEST_F(LongNoteEditorTest, ShowsTheFirstScreenThenTheWholeNoteWithoutAnEdit)
{
    const QString note = longNote();
    openFilling(note);
    EXPECT_TRUE(view()->isReadOnly());
    EXPECT_TRUE(viewTextOf(note).startsWith(shownText())) << "the start of the note, as it is";
    ASSERT_EVENTUALLY(!view()->isFilling());
    EXPECT_EQ(shownText(), viewTextOf(note));
    EXPECT_FALSE(view()->isReadOnly());
    // Filling in must leave no undo step, or undo could take part of the note away again.
    EXPECT_FALSE(view()->document()->isUndoAvailable());
    EXPECT_EQ(text(), note);
    EXPECT_TRUE(models.userEdits.isEmpty());
    EXPECT_EQ(userEditCallbacks, 0);
}

// Whatever edits the note while it fills in acts on the whole of it, at the
// place it was meant for, and the view then shows exactly the note.
TEST_F(LongNoteEditorTest, EditsDuringTheFillActOnTheWholeNote)
{
    const QString note = longNote();
    // Where "last" begins. The item line before it starts 18 earlier, so the space in its box is
    // at 18 - 3 = 15 before this offset, far below the first screen.
    const qsizetype lastLine = note.lastIndexOf(QLatin1Char('\n')) + 1;
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString after;
    };
    // An edit that joins lines, pastes, formats or comes from the preview needs the rest of the
    // note. Position 17 in the view is the start of the second line, so Backspace there removes
    // the CR LF at 16 and 17 of the note.
    const Case cases[] = {
        {"Backspace joining two lines",
         [this] {
             select(17);
             QTest::keyClick(view(), Qt::Key_Backspace);
         },
         QString(note).remove(16, 2)},
        {"a paste", [this] {
             select(0);
             QApplication::clipboard()->setText(QStringLiteral("pasted "));
             view()->paste();
         },
         QStringLiteral("pasted ") + note},
        {"a tick in the preview past the first screen",
         [&] {
             models.document.applyUserEdit(lastLine - 15, 1, QStringLiteral("x"), NoteDocument::EditSource::preview);
         },
         QString(note).replace(lastLine - 15, 1, QStringLiteral("x"))},
        {"bold from the toolbar",
         [this] {
             select(6, 10);
             models.formatting.post(NoteModels::noteA(), NoteFormattingAction::of(NoteFormattingAction::Kind::bold));
         },
         QStringLiteral("- [ ] **item**") + note.mid(10)},
        {"Ctrl+Return ticks the caret's box",
         [this] {
             select(0);
             QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
         },
         QStringLiteral("- [x]") + note.mid(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFilling(note);
        c.edit();
        // The edit itself has completed the fill, with no turn of the event loop in between.
        EXPECT_FALSE(view()->isFilling());
        EXPECT_EQ(text().size(), c.after.size());
        // Compared inside EXPECT_TRUE so that a failure does not print the whole note; the sizes
        // above give the first hint.
        EXPECT_TRUE(text() == c.after);
        EXPECT_EQ(shownText(), viewTextOf(c.after));
        EXPECT_FALSE(view()->isReadOnly());
    }
}

// Typing within a line of the first screen needs nothing of the rest: it
// goes in at once, the note takes it, and once the note is whole undo takes
// it back without reaching into what the fill added.
TEST_F(LongNoteEditorTest, TypingWhileTheNoteFillsGoesInAtOnceAndIsUndoneOnceWhole)
{
    const QString note = longNote();
    struct Case {
        const char* name;
        std::function<void()> edit;
        QString after;
    };
    const Case cases[] = {
        {"characters at the caret",
         [this] {
             select(3);
             QTest::keyClicks(view(), QStringLiteral("x"));
             // Built by hand because it carries its text with it, as a key of an international
             // keyboard does.
             QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
             QApplication::sendEvent(view(), &accented);
         },
         QString(note).insert(3, QStringLiteral("xé"))},
        {"Backspace and Delete within a line",
         [this] {
             // Backspace takes the character at 7, then Delete the one that was at 8, which makes
             // two characters from 7 on in the note.
             select(8);
             QTest::keyClick(view(), Qt::Key_Backspace);
             QTest::keyClick(view(), Qt::Key_Delete);
         },
         QString(note).remove(7, 2)},
        {"a selection typed over",
         [this] {
             select(6, 10);
             QTest::keyClicks(view(), QStringLiteral("z"));
         },
         QString(note).replace(6, 4, QStringLiteral("z"))},
        {"in a later line, twice",
         [this] {
             // The fourth line starts at 17 * 3 = 51 in the view and 18 * 3 = 54 in the note. The
             // second insertion goes in front of the first, so its offset does not have to allow
             // for it.
             select(17 * 3 + 2);
             QTest::keyClicks(view(), QStringLiteral("aa"));
             select(17 * 3 + 1);
             QTest::keyClicks(view(), QStringLiteral("a"));
         },
         QString(note).insert(18 * 3 + 2, QStringLiteral("aa")).insert(18 * 3 + 1, QLatin1Char('a'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFilling(note);
        c.edit();
        // These keys, unlike the edits in the test before, leave the fill running. What is still
        // to be added must then go after the typed text without overwriting or shifting it.
        EXPECT_TRUE(view()->isFilling()) << "the keys did not wait for the rest";
        EXPECT_TRUE(text() == c.after);
        ASSERT_EVENTUALLY(!view()->isFilling());
        EXPECT_TRUE(text() == c.after);
        EXPECT_TRUE(shownText() == viewTextOf(c.after));
        EXPECT_FALSE(view()->isReadOnly());

        // Keys may be joined into fewer steps, so this goes on until none is left. Ending at the
        // original note shows that the fill added no step of its own and that none was lost.
        while (view()->document()->isUndoAvailable())
            undo();
        EXPECT_TRUE(text() == note);
        EXPECT_TRUE(shownText() == viewTextOf(note));
    }
}

TEST_F(LongNoteEditorTest, TheTickIsOneUndoableStepOnceFilled)
{
    const QString note = longNote();
    openFilling(note);
    models.document.applyUserEdit(3, 1, QStringLiteral("x"), NoteDocument::EditSource::preview);
    // Undone straight away: the tick has already made the view whole, and the fill is not part of
    // the step.
    undo();
    EXPECT_TRUE(text() == note);
    EXPECT_EQ(models.lastEditSource(), NoteDocument::EditSource::editor);
}

// Another text while the note fills in (the note reloaded after another
// program changed it, another note shown): the old fill stops, and nothing
// of it reaches the view or the note.
TEST_F(LongNoteEditorTest, AnotherTextDuringTheFillReplacesIt)
{
    const QString note = longNote();
    for (const bool anotherNote : {false, true}) {
        SCOPED_TRACE(anotherNote ? "another note" : "reloaded");
        openFilling(note);
        // The reloaded text is long as well, so a new fill replaces the old one. Its extra first
        // line shifts the rest, so a piece left over from the old fill would show up in the
        // comparison.
        const QString next = anotherNote ? QStringLiteral("short note") : QStringLiteral("changed\n") + note;
        models.load(next);
        if (anotherNote)
            editor->setDocumentID(NoteModels::noteB());
        ASSERT_EVENTUALLY(!view()->isFilling());
        EXPECT_EQ(shownText(), viewTextOf(next));
        EXPECT_TRUE(text() == next);
        // Replacing the text is not an edit by the user, even when it cuts a fill short.
        EXPECT_TRUE(models.userEdits.isEmpty());
        EXPECT_FALSE(view()->document()->isUndoAvailable());
    }
}

// Leaving a long note does not clear its document on the spot: the view
// shows the next text in a fresh one, and only that one's edits reach the note.
TEST_F(LongNoteEditorTest, TheNextTextAfterALongNoteTakesAFreshDocumentThatEditsFollow)
{
    const QString note = longNote();
    const QString next = QStringLiteral("# Next\n- [ ] one");
    struct Case {
        const char* name;
        QString first;
        bool anotherNote;
        bool isLetGo;
    };
    const Case cases[] = {
        {"another note after a long one", note, true, true},
        {"a long note reloaded short", note, false, true},
        {"another note after a short one", QStringLiteral("short"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.first);
        ASSERT_EVENTUALLY(!view()->isFilling());
        // Leaves an undo step in the old document, so there is something that must not be
        // reachable from the next text.
        QTest::keyClicks(view(), QStringLiteral("typed "));
        ASSERT_TRUE(text() == QStringLiteral("typed ") + c.first);
        const QPointer<QTextDocument> first = view()->document();
        const QFont font = first->defaultFont();
        const qreal margin = first->documentMargin();
        models.userEdits.clear();

        models.load(next);
        if (c.anotherNote)
            editor->setDocumentID(NoteModels::noteB());
        EXPECT_EQ(view()->document() != first.data(), c.isLetGo);
        if (c.isLetGo) {
            // Still alive, but handed to the application-wide retirement object, which deletes it
            // later. The short note's document is kept and filled again instead.
            ASSERT_FALSE(first.isNull());
            EXPECT_EQ(first->parent(), &TextDocumentRetirement::ofApplication());
        }
        EXPECT_EQ(shownText(), viewTextOf(next));
        // A fresh document starts with Qt's own font and margin, so both have to be carried over
        // or the text would change its look and position.
        EXPECT_EQ(view()->document()->defaultFont(), font);
        EXPECT_EQ(view()->document()->documentMargin(), margin);
        EXPECT_FALSE(view()->document()->isUndoAvailable());

        caretAtEnd();
        QTest::keyClick(view(), Qt::Key_Return);
        QTest::keyClicks(view(), QStringLiteral("two"));
        // Return continues the checklist, which shows that the editor follows the new document and
        // not just that the view shows it.
        EXPECT_TRUE(text() == next + QStringLiteral("\n- [ ] two")) << text().toStdString();
        QApplication::clipboard()->setText(QStringLiteral(" pasted"));
        view()->paste();
        EXPECT_TRUE(text() == next + QStringLiteral("\n- [ ] two pasted")) << text().toStdString();
        EXPECT_EQ(models.lastEditSource(), NoteDocument::EditSource::editor);
        // The bound ends the loop should undo never run out; the few edits made here need fewer
        // than ten steps.
        for (int undos = 0; undos < 10 && view()->document()->isUndoAvailable(); ++undos)
            undo();
        EXPECT_TRUE(text() == next) << "undo goes back to the new text, no further: " << text().toStdString();
        EXPECT_EQ(shownText(), viewTextOf(next));
        // Holds at once where the document was kept. Otherwise it waits until the retired one is
        // really deleted.
        ASSERT_EVENTUALLY(first.isNull() || !c.isLetGo);
    }
}

TEST_F(LongNoteEditorTest, FindAndThePlaceToShowWaitForTheWholeNote)
{
    const QString note = longNote();
    const int last = int(viewTextOf(note).size());
    // A place given mid-fill, and the user moving the caret after it: the user wins.
    openFilling(note);
    editor->restorePlace({last, last, 0});
    // The place from before is still waiting for the end of the note to be filled in. Moving the
    // caret has to cancel it, or the view would jump away from the user later.
    select(2);
    ASSERT_EVENTUALLY(!view()->isFilling());
    EXPECT_EQ(view()->textCursor().position(), 2);

    openFilling(note);
    editor->restorePlace({last - 2, last, 0});
    // Asked in mid-fill, the editor names the place it is going to show and not the caret, which
    // is still at 0. A layout switched at this moment would otherwise lose the place.
    EXPECT_EQ(editor->place().position, last) << "the place waits";
    ASSERT_EQ(view()->textCursor().position(), 0);
    models.search.setQuery(QStringLiteral("last"));
    models.search.search(NoteSearchDirection::next, true);
    ASSERT_EVENTUALLY(!view()->isFilling());
    // The waiting place alone would select "st", the last two characters. The whole word shows
    // that the find request, made after it, has the final say. The word is not in the first
    // screen, so it cannot be found before the fill is over.
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("last"));
    EXPECT_EQ(models.search.matchCount(), 1);
}

TEST_F(LongNoteEditorTest, ClosingDuringTheFillStopsIt)
{
    openFilling(longNote());
    editor.reset();
    // Gives a step of the fill that was already queued the chance to run after its editor is gone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(models.userEdits.isEmpty());
}

}

namespace qm {

// A note with a line too long for the view to lay out at every key: the view
// shows it cut into paragraphs by soft breaks the note does not have.
class LongLineNoteEditorTest : public NoteMarkdownEditorTest {
protected:
    // The length of "- [ ] task" with its break. Breaks before the cut are single characters,
    // which is why note and view have the same offset there.
    static constexpr qsizetype lineStart = 11;
    // Where the view cuts the long line first, in the note and in the view alike.
    static constexpr qsizetype cut = lineStart + SoftBreakPlainTextEdit::longestViewLine / 2;

    // "needle" spans the first cut; the last line break is the note's own.
    static QString note()
    {
        // The word covers offsets 2044 to 2050 of the long line, and the first cut falls inside
        // it. The CR LF at the very end checks that real breaks keep their form next to soft ones.
        return QStringLiteral("- [ ] task\n") + QString(2044, QLatin1Char('x')) + QStringLiteral("needle")
            + QString(6000, QLatin1Char('x')) + QStringLiteral("\nend\r\n");
    }

    // The view position of the first soft break, or -1.
    int firstSoftBreak() const
    {
        // A soft break is the unit just before the paragraph it starts, so its position is one
        // less than the block's. Standing at it is before the cut, and standing one further is
        // after it.
        for (QTextBlock block = view()->document()->begin(); block.isValid(); block = block.next())
            if (SoftLineBreak::startsBlock(block))
                return block.position() - 1;
        return -1;
    }
    int longestParagraph() const
    {
        int longest = 0;
        // The length of a block includes its closing separator, which is not part of the line.
        for (QTextBlock block = view()->document()->begin(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length() - 1);
        return longest;
    }
    // The view's text without its soft breaks.
    QString shownWithoutCuts() const
    {
        QString shown;
        for (QTextBlock block = view()->document()->begin(); block.isValid(); block = block.next()) {
            // A separator goes in front of a paragraph that a real break starts. The first
            // paragraph has no break before it, and one started by a soft break is joined to the
            // text before.
            if (block != view()->document()->begin() && !SoftLineBreak::startsBlock(block))
                shown += QChar::ParagraphSeparator;
            shown += block.text();
        }
        return shown;
    }
    // Lets the view cut what an edit made too long.
    static void settle() { QCoreApplication::processEvents(); }
};

TEST_F(LongLineNoteEditorTest, ShowsALongLineCutWhileTheNoteKeepsIt)
{
    struct Case {
        const char* name;
        QString note;
    };
    const Case cases[] = {
        {"a line among others", note()},
        {"CR LF breaks around a run of entities", QStringLiteral("a\r\n") + QStringLiteral("&amp;").repeated(3000)
                                                      + QStringLiteral("\r\nb")},
        {"one line of stars", QStringLiteral("*").repeated(20000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.note);
        ASSERT_EVENTUALLY(!view()->isFilling());
        // Without a cut the other checks would hold for any view that simply shows the note.
        EXPECT_GE(firstSoftBreak(), 0);
        EXPECT_LE(longestParagraph(), SoftBreakPlainTextEdit::longestViewLine);
        EXPECT_TRUE(text() == c.note);
        EXPECT_TRUE(shownWithoutCuts() == LineEndingMap::viewText(c.note));
        EXPECT_TRUE(models.userEdits.isEmpty());
        EXPECT_FALSE(view()->document()->isUndoAvailable());
    }
}

// Keys, pastes and formatting at a cut and across it act on the note's
// characters as if the cut were not there, and nothing of it reaches the note.
TEST_F(LongLineNoteEditorTest, EditsAtAndAcrossACutKeepTheNoteRight)
{
    const QString original = note();
    const QString pasted(9000, QLatin1Char('y'));
    // The selection of seven view units from at - 3 to at + 4 is six characters of the note,
    // because the soft break between them is not one.
    const QString typedOver = QString(original).replace(cut - 3, 6, QStringLiteral("Q"));
    struct Case {
        const char* name;
        // Given the view position of the cut.
        std::function<void(int)> edit;
        QString after;
    };
    // The view positions at and at + 1 are the same place in the note, so a key typed at either
    // goes in at the same offset. Backspace and Delete pass over the soft break and take the
    // character beyond it, since removing the break alone would change nothing in the note.
    const Case cases[] = {
        {"a key after the cut", [this](int at) {
             select(at + 1);
             QTest::keyClicks(view(), QStringLiteral("Q"));
         },
         QString(original).insert(cut, QLatin1Char('Q'))},
        {"a key before the cut", [this](int at) {
             select(at);
             QTest::keyClicks(view(), QStringLiteral("Q"));
         },
         QString(original).insert(cut, QLatin1Char('Q'))},
        {"Backspace after the cut", [this](int at) {
             select(at + 1);
             QTest::keyClick(view(), Qt::Key_Backspace);
         },
         QString(original).remove(cut - 1, 1)},
        {"Delete before the cut", [this](int at) {
             select(at);
             QTest::keyClick(view(), Qt::Key_Delete);
         },
         QString(original).remove(cut, 1)},
        {"Return after the cut", [this](int at) {
             select(at + 1);
             QTest::keyClick(view(), Qt::Key_Return);
         },
         QString(original).insert(cut, QLatin1Char('\n'))},
        {"a selection across the cut typed over", [this](int at) {
             select(at - 3, at + 4);
             QTest::keyClicks(view(), QStringLiteral("Q"));
         },
         typedOver},
        {"a long line pasted at the cut", [&](int at) {
             select(at + 1);
             QApplication::clipboard()->setText(pasted);
             view()->paste();
         },
         QString(original).insert(cut, pasted)},
        {"Bold around the cut", [this](int at) {
             select(at - 3, at + 4);
             QTest::keyClick(view(), Qt::Key_B, Qt::ControlModifier);
         },
         QString(original).insert(cut + 3, QStringLiteral("**")).insert(cut - 3, QStringLiteral("**"))},
        {"a tick from the preview, then a key after the cut", [this](int at) {
             models.document.applyUserEdit(3, 1, QStringLiteral("x"), NoteDocument::EditSource::preview);
             // Lets the view finish with the tick before the key comes. One character was
             // exchanged for another, so the position of the cut is still right.
             settle();
             select(at + 1);
             QTest::keyClicks(view(), QStringLiteral("Q"));
             // Nothing removed and one character added at the cut. A comparison of whole texts
             // would pass as well if a longer stretch had been replaced by itself and the key.
             EXPECT_EQ(models.userEdits.last().at(1).value<NoteDocument::Change>(), (NoteDocument::Change{cut, 0, 1}))
                 << "the key is followed as the one character it is";
         },
         QString(original).replace(3, 1, QStringLiteral("x")).insert(cut, QLatin1Char('Q'))},
        {"undo and redo of a selection typed over", [&](int at) {
             select(at - 3, at + 4);
             QTest::keyClicks(view(), QStringLiteral("Q"));
             // The view may cut again here, between the edit and its undo, and that must neither
             // become a step of its own nor spoil the one before.
             settle();
             view()->undo();
             EXPECT_TRUE(text() == original) << "undone";
             view()->redo();
         },
         typedOver},
        {"undo of a long paste, cut since", [&](int at) {
             select(at + 1);
             QApplication::clipboard()->setText(QString(3000, QLatin1Char('y')));
             view()->paste();
             settle();
             // Makes sure the pasted line really has been cut by now, as undo then has to remove
             // text that has other breaks in it than when it was pasted.
             ASSERT_LE(longestParagraph(), SoftBreakPlainTextEdit::longestViewLine);
             view()->undo();
         },
         original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(original);
        const int at = firstSoftBreak();
        // The edits are given as offsets from the cut, so they mean what their names say only if
        // it is where the constant puts it.
        ASSERT_EQ(at, int(cut)) << "the line is shown cut";
        c.edit(at);
        settle();
        EXPECT_EQ(text().size(), c.after.size());
        EXPECT_TRUE(text() == c.after);
        EXPECT_TRUE(shownWithoutCuts() == LineEndingMap::viewText(c.after)) << "the view shows the note";
        EXPECT_LE(longestParagraph(), SoftBreakPlainTextEdit::longestViewLine);
    }
}

TEST_F(LongLineNoteEditorTest, ACopyAcrossACutHoldsTheNotesText)
{
    open(note());
    const int at = firstSoftBreak();
    ASSERT_EQ(at, int(cut));
    select(at - 3, at + 4);
    view()->copy();
    // Seven units are selected in the view, and the six characters of the note are what reaches
    // the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), note().mid(cut - 3, 6));
}

TEST_F(LongLineNoteEditorTest, FindsAndSelectsAWordSpanningACut)
{
    open(note());
    ASSERT_EQ(firstSoftBreak(), int(cut));
    models.search.setQuery(QStringLiteral("needle"));
    models.search.search(NoteSearchDirection::next, true);
    EXPECT_EQ(models.search.matchCount(), 1);
    // Gives offsets in the note, where the word is six characters long. The view's own cursor
    // spans seven units, hence the separator taken out below.
    const SoftBreakPlainTextEdit::FileSelection selected = view()->fileSelection();
    EXPECT_EQ(selected.start, lineStart + 2044);
    EXPECT_EQ(selected.end, lineStart + 2050);
    EXPECT_EQ(view()->textCursor().selectedText().remove(QChar::ParagraphSeparator), QStringLiteral("needle"));
}

// Another layout builds another editor, which cuts the note afresh: the place
// left in the first is the same place in the note.
TEST_F(LongLineNoteEditorTest, ThePlaceIsKeptInTheNoteThroughAnotherEditorsCuts)
{
    open(note());
    ASSERT_EQ(firstSoftBreak(), int(cut));
    // Erased before the cut, the first paragraph is shorter than a fresh view would make it.
    select(cut);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(view(), Qt::Key_Backspace);
    settle();
    // After ten erased characters the soft break is at cut - 10 in the view, so this place is five
    // characters past it, and its view position is one more than its offset in the note.
    const qsizetype caret = cut - 5;
    view()->selectFileText({caret, caret});
    ASSERT_GT(view()->textCursor().position(), caret) << "past the cut";
    // Taken before the editor is replaced. It has to hold offsets in the note: the next editor
    // cuts at the usual length again, so the same caret is before its first cut and has another
    // view position.
    const NoteMarkdownEditor::Place place = editor->place();

    editor = std::make_unique<NoteMarkdownEditor>(models.document, models.formatting, models.search,
                                                  NoteModels::noteA(), ThemeColors::light(), 1.0, &pane);
    editor->restorePlace(place);
    EXPECT_EQ(view()->fileSelection().start, caret);
    EXPECT_EQ(view()->fileSelection().end, caret);
}

}
