/*
 * Tests a rendered Markdown preview widget against the note model it draws from, and in many cases
 * against a source editor placed beside it in the same pane. A test loads Markdown, builds the
 * preview, then drives it with synthetic mouse, keyboard and accessibility events, and checks the
 * note's source, the shown document, the count of render signals and sometimes the painted pixels.
 * The fixture must load the note before it builds the preview, and the preview must exist before
 * the editor can join the layout. Rendering may be delayed or spread over passes of the event
 * loop, so the tests either check at once, without letting the loop run, or wait until nothing is
 * pending. The later tests use very long notes and long lines to exercise that staged path.
 */
#include "note_views_fixture.h"

#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/note_text_view_accessible.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/ui/preview_text_layout.h"
#include "platform/soft_line_break.h"
#include "state/pane_activity.h"
#include "support/eventually.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace qm {

class NoteMarkdownPreviewTest : public testing::Test {
protected:
    // Loads the text, builds a fresh preview on it and shows the pane. It can be called again
    // within a test, as the table-driven tests do, and each call starts with a new preview, so
    // settings such as the re-render delay must be made again afterwards.
    void open(const QString& text, bool isSecondary = false)
    {
        // The old widgets go before the new note is loaded, so they don't react to it. The layout
        // must go too: a widget holds one layout at a time, and a second QHBoxLayout given to the
        // pane would not be installed.
        if (preview) {
            pane.hide();
            editor.reset();
            preview.reset();
            delete pane.layout();
        }
        models.load(text);
        preview = std::make_unique<NoteMarkdownPreview>(models.document, models.formatting, models.search,
                                                        NoteModels::noteA(), isSecondary, ThemeColors::light(), 1.0,
                                                        &pane);
        preview->onUserEdit = [this] { ++userEditCallbacks; };
        preview->onOpenLink = [this](const QUrl& url) { opened.append(url); };
        // The spy is attached after the constructor has run, so anything rendered during
        // construction is not counted. Replacing the spy also starts the count at zero for each
        // call.
        renders = std::make_unique<QSignalSpy>(preview.get(), &NoteMarkdownPreview::rendered);
        auto* row = new QHBoxLayout(&pane);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(preview.get());
        pane.resize(700, 500);
        pane.show();
        // Clicks and grabs need a window that is really on screen. A failed ASSERT here leaves
        // open() but not the test that called it. The wait runs the event loop, so staged work may
        // already have moved on when open() returns.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }

    // The source editor beside the preview, as in the side-by-side layout.
    void addEditor()
    {
        // Needs an earlier open(), whose layout it joins. The editor shares the preview's models,
        // so what is typed here reaches the preview through the document and not through a direct
        // link between the widgets.
        editor = std::make_unique<NoteMarkdownEditor>(models.document, models.formatting, models.search,
                                                      NoteModels::noteA(), ThemeColors::light(), 1.0, &pane);
        pane.layout()->addWidget(editor.get());
        editor->show();
        // The editor takes the focus from the preview; tests that press keys in the preview give
        // it back first.
        editor->textView()->setFocus();
    }

    PreviewMarkdownTextView* view() const { return preview->textView(); }
    // Block separators are swapped one for one with newlines, so an index into this string is also
    // a cursor position in the view's document. The other helpers depend on that.
    QString shown() const { return view()->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'); }
    QString text() const { return models.document.text(); }

    // Where the character at `position` of the shown text sits in the viewport.
    QPoint pointOf(int position) const
    {
        // cursorRect() gives the edge before the character. Three pixels to the right lands on the
        // character itself, which matters for a box that must be hit and not just approached. The
        // point is in viewport coordinates, so the position has to be scrolled into view for a
        // click to reach it.
        QTextCursor cursor(view()->document());
        cursor.setPosition(position);
        const QRect left = view()->cursorRect(cursor);
        return QPoint(left.left() + 3, left.center().y());
    }
    void click(int position) { QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, pointOf(position)); }
    // Finds the first occurrence, and gives -1 when there is none, so callers look for text that
    // is shown and distinct enough to be found first.
    int positionOf(const QString& part) const { return int(shown().indexOf(part)); }

    NoteModels models;
    QWidget pane;
    // The pane is the Qt parent of both widgets, but these pointers own them. Members are
    // destroyed in reverse order, so the editor and the preview go first and leave the pane's
    // child list, then the pane, then the models they refer to. Moving the pane or the models
    // below them would break that.
    std::unique_ptr<NoteMarkdownPreview> preview;
    std::unique_ptr<NoteMarkdownEditor> editor;
    std::unique_ptr<QSignalSpy> renders;
    int userEditCallbacks = 0;
    QList<QUrl> opened;
};

TEST_F(NoteMarkdownPreviewTest, ClickingABoxTicksItInTheNoteAndNowhereElse)
{
    open(QStringLiteral("# List\n- [ ] milk and *honey*\n    + [ ] nested\ntext"));
    renders->clear();
    // A rendered item is the box, two spaces and the text, so this position is that of the box
    // itself.
    click(positionOf(QStringLiteral("\u2610  milk")));
    EXPECT_EQ(text(), QStringLiteral("# List\n- [x] milk and *honey*\n    + [ ] nested\ntext"));
    // One edit in total and one user edit: the tick reaches the note as a single change made by
    // the user, marked as coming from the preview so that it can be told apart from typing in the
    // source.
    EXPECT_EQ(models.edits.size(), 1);
    ASSERT_EQ(models.userEdits.size(), 1);
    EXPECT_EQ(models.lastEditSource(), NoteDocument::EditSource::preview);
    EXPECT_EQ(userEditCallbacks, 1);
    EXPECT_EQ(renders->size(), 0) << "the preview is not rendered again";
    EXPECT_TRUE(shown().contains(QStringLiteral("\u2611  milk and honey")));
    EXPECT_FALSE(models.document.hasPendingEditsHandler()) << "nothing is left to write";
    // The preview now reads exactly as a render of the ticked note would.
    QTextDocument fresh;
    // A tick patches the shown document in place. Comparing it with a full render catches a patch
    // that changes the glyph but leaves other attributes behind.
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(text(), ThemeColors::light().editorText),
                                fresh);
    EXPECT_TRUE(NoteRichTextDocument::read(*view()->document()) == NoteRichTextDocument::read(fresh));

    // The nested item keeps its four spaces and its marker; clicking its indentation ticks it too.
    click(positionOf(QStringLiteral("    \u2610  nested")) + 1);
    EXPECT_EQ(text(), QStringLiteral("# List\n- [x] milk and *honey*\n    + [x] nested\ntext"));
    click(positionOf(QStringLiteral("\u2611  milk")));
    EXPECT_EQ(text(), QStringLiteral("# List\n- [ ] milk and *honey*\n    + [x] nested\ntext"));

    // The item's text and the end of its line take the caret as usual.
    const QString before = text();
    click(positionOf(QStringLiteral("honey")));
    // Fifty pixels from the right edge, at the height of "honey", is past the end of that line's
    // text. Hit testing there gives the nearest position on the line, which must not count as a
    // press on a box.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(view()->viewport()->width() - 50, pointOf(positionOf(QStringLiteral("honey"))).y()));
    EXPECT_EQ(text(), before);
    EXPECT_EQ(view()->textCursor().block().text(), QStringLiteral("\u2610  milk and honey"));
}

TEST_F(NoteMarkdownPreviewTest, ATickInARichNoteChangesExactlyOneByte)
{
    // Almost each line holds something that a rewrite from the rendered form would lose: closing
    // hashes, CRLF endings, escapes, entities, inline HTML, link titles, a tilde fence, "12)" and
    // "__". The tick has to edit the source itself.
    const QString note = QStringLiteral(
        "# Title ##\r\n"
        "Some `code` and \\*not emphasis\\* with <span style='font-size: 20px'>big</span> &amp; more\r\n"
        "![an image](pic.png \"its title\") and [a link](https://a.b \"title\")\r\n"
        "> quoted\r\n"
        ">\r\n"
        "~~~swift\r\n"
        "let x = 1\r\n"
        "~~~\r\n"
        "12) twelve __strong__\r\n"
        "  * [X] done\r\n"
        "- [ ] to do `tick()` \\[sic\\]\r\n");
    open(note);
    click(positionOf(QStringLiteral("\u2610  to do")));
    const QByteArray before = note.toUtf8();
    const QByteArray after = text().toUtf8();
    // "[ ]" and "[x]" have the same length in UTF-8, so a correct tick keeps the size and the two
    // arrays can be compared byte by byte at equal indexes.
    ASSERT_EQ(before.size(), after.size());
    int differing = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_EQ(differing, 1);
    EXPECT_TRUE(text().contains(QStringLiteral("- [x] to do `tick()` \\[sic\\]\r\n")));

    // The source has a capital "[X]". Unticking writes a space whichever case was there, and keeps
    // the "*" marker and its two spaces.
    click(positionOf(QStringLiteral("\u2611  done")));
    EXPECT_TRUE(text().contains(QStringLiteral("  * [ ] done\r\n")));
}

// A carriage return or paragraph separator inside a line above the list
// breaks a block in the preview's document but not a line of the note.
TEST_F(NoteMarkdownPreviewTest, ABreakInsideALineAboveTheListNeverMovesATickToAnotherBox)
{
    const struct {
        const char* name;
        const char16_t* above;
    } cases[] = {
        {"carriage_return", u"one\rtwo"},
        {"paragraph_separator", u"one\u2029two"},
        {"line_separator", u"one\u2028two"},
        {"carriage_return_entity", u"one&#13;two"},
        {"paragraph_separator_entity", u"one&#8233;two"},
        {"several", u"# a\rb\r\rc\n> q&#13;r\n1. x\u2029y"},
        {"in_the_item_above", u"- [ ] first&#13;half\n- [ ] second\u2029half"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two boxes always come last, after text whose block count in the preview can differ
        // from its line count in the note. Counting blocks to find the source line would then tick
        // the wrong box or none.
        const QString note = QString::fromUtf16(c.above) + QStringLiteral("\n- [ ] a\n- [ ] b");
        open(note);
        for (const char* item : {"a", "b"}) {
            // Taken again for each item, because the second tick starts from a note in which the
            // first is already made.
            const QString before = text();
            click(positionOf(QStringLiteral("\u2610  ") + QLatin1String(item)));
            // The index of "[ ] a" plus one is the blank between the brackets. For "one\rtwo\n- [
            // ] a" the bracket is at 10, so the character at 11 becomes "x" and nothing else may
            // change.
            const qsizetype box = before.indexOf(QStringLiteral("[ ] ") + QLatin1String(item)) + 1;
            QString expected = before;
            expected[box] = u'x';
            EXPECT_EQ(text(), expected) << item;
        }
        EXPECT_TRUE(shown().endsWith(QStringLiteral("\u2611  a\n\u2611  b")));
    }
}

// Two quick presses must undo each other: the first turns "[ ]" into "[x]" and the second turns it
// back. If the double click were ignored, the note would stay ticked; if it were handled as usual,
// it would select.
TEST_F(NoteMarkdownPreviewTest, EveryPressOnABoxTicksItAQuickSecondOneToo)
{
    open(QStringLiteral("- [ ] a\n- [ ] b"));
    const QPoint box = pointOf(positionOf(QStringLiteral("\u2610  a")));
    // How a second press soon after the first arrives: as a double click.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(text(), QStringLiteral("- [x] a\n- [ ] b"));
    // The event is built and sent by hand so that exactly one double-click event follows the
    // single click above. The release after it ends the press, so no button is left held for the
    // next step.
    QMouseEvent twice(QEvent::MouseButtonDblClick, box, view()->viewport()->mapToGlobal(box), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &twice);
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(text(), QStringLiteral("- [ ] a\n- [ ] b"));
    EXPECT_FALSE(view()->textCursor().hasSelection()) << "the glyph is not selected";

    // A double click on the item's text still selects a word.
    const QPoint word = pointOf(positionOf(QStringLiteral("b")));
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, word);
    EXPECT_EQ(text(), QStringLiteral("- [ ] a\n- [ ] b"));
}

// Ticking from the keyboard or the accessibility action leaves the caret and
// the selection where they were.
TEST_F(NoteMarkdownPreviewTest, TickingAtTheCaretKeepsTheCaretWhereItWas)
{
    // Offsets are counted in "☐  bee": 0 is before the box, 1 after it, 3 before the "b" and 4
    // after it. The line starts at 5 in the document, so the last row has its anchor at 9 and its
    // caret at 5.
    const struct {
        const char* name;
        int anchor; // from the start of the second line
        int position;
        bool byAction;
    } cases[] = {
        {"caret_before_the_box_by_key", 0, 0, false},
        {"caret_before_the_box_by_action", 0, 0, true},
        {"caret_after_the_box_by_key", 1, 1, false},
        {"caret_in_the_text_by_action", 4, 4, true},
        {"selection_over_the_box_by_key", 0, 3, false},
        {"selection_backwards_over_the_box_by_action", 4, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("- [ ] a\n- [ ] bee"));
        view()->setFocus();
        const int line = positionOf(QStringLiteral("\u2610  bee"));
        QTextCursor cursor(view()->document());
        // The first call moves anchor and caret together, the second moves the caret alone. Equal
        // offsets therefore give a plain caret, and a smaller second offset gives a backwards
        // selection.
        cursor.setPosition(line + c.anchor);
        cursor.setPosition(line + c.position, QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
        if (c.byAction) {
            // The interface is asked for again in each round, since open() has replaced the view.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view());
            ASSERT_NE(accessible, nullptr);
            accessible->actionInterface()->doAction(NoteTextViewAccessible::toggleChecklistAction);
        } else {
            QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
        }
        ASSERT_EQ(text(), QStringLiteral("- [ ] a\n- [x] bee"));
        // One glyph replaces another of the same length, so the old offsets still mean the same
        // places. Anchor and position are checked separately, because a selection turned round
        // would cover the same text.
        EXPECT_EQ(view()->textCursor().anchor(), line + c.anchor);
        EXPECT_EQ(view()->textCursor().position(), line + c.position);
    }
}

// The preview's document is older than the note when the box is clicked. The tick has to be
// carried from the line as it was rendered to where that line is now, and the note must keep what
// was typed in between.
TEST_F(NoteMarkdownPreviewTest, TypingThenTickingBeforeTheRerenderLosesNothing)
{
    struct Case {
        const char* name;
        int line;            // where the typing goes, in the source
        const char* typed;
        const char* after;   // the note after the tick
    };
    const Case cases[] = {
        {"typed below the item", 2, "more", "a\n- [x] task\nmoreend"},
        {"typed above the item", 0, "new\n", "new\na\n- [x] task\nend"},
        {"typed into the item", 1, "urgent ", "a\n- [x] urgent task\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("a\n- [ ] task\nend"));
        // An hour is far longer than the test runs, so the timer cannot fire and the preview stays
        // at the old text until the click.
        preview->setRerenderDelay(std::chrono::hours(1));
        addEditor();
        // The cursor starts at the beginning of the line. For the task line it moves on by 6, the
        // length of "- [ ] ", so the typing goes between the box and "task".
        QTextCursor cursor(editor->textView()->document()->findBlockByNumber(c.line));
        if (c.line == 1)
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 6);
        editor->textView()->setTextCursor(cursor);
        // "new\n" splits into "new" and an empty piece. Return is pressed before each piece but
        // the first, so a trailing newline gives one Return and then types nothing.
        const QStringList lines = QString::fromUtf8(c.typed).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor->textView(), Qt::Key_Return);
            QTest::keyClicks(editor->textView(), lines[i]);
        }
        ASSERT_TRUE(preview->isRerenderPending());
        ASSERT_TRUE(shown().contains(QStringLiteral("\u2610  task"))) << "the preview still shows the old text";

        click(positionOf(QStringLiteral("\u2610")));
        EXPECT_EQ(text().toStdString(), c.after);
        EXPECT_EQ(editor->textView()->toPlainText().toStdString(), c.after) << "the editor follows";

        // The re-render then shows the typing and the tick.
        preview->setRerenderDelay(std::chrono::milliseconds(1));
        // A further edit, made after the delay has been shortened, gives the preview something to
        // render under the new delay.
        QTest::keyClick(editor->textView(), Qt::Key_End);
        QTest::keyClicks(editor->textView(), QStringLiteral("!"));
        ASSERT_EVENTUALLY(!preview->isRerenderPending());
        EXPECT_TRUE(shown().contains(QStringLiteral("\u2611"))) << shown().toStdString();
        EXPECT_FALSE(shown().contains(QStringLiteral("\u2610")));
    }
}

// The counterpart of the test above. The item's own line is unchanged, but an open fence runs to
// the end of the note, so "- [ ] task" is now code and has no box to tick. The edit is refused and
// not guessed at.
TEST_F(NoteMarkdownPreviewTest, ATickOnALineThatMayHaveChangedIsDroppedAndTheNoteShown)
{
    open(QStringLiteral("a\n- [ ] task"));
    preview->setRerenderDelay(std::chrono::hours(1));
    addEditor();
    // A fence typed above may turn the item into code.
    QTest::keyClick(editor->textView(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor->textView(), QStringLiteral("```"));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    renders->clear();
    // The render delay is still an hour, so the one render counted below can come from the click
    // alone: dropping the tick also brings the preview up to date.
    click(positionOf(QStringLiteral("\u2610")));
    EXPECT_EQ(text(), QStringLiteral("```\na\n- [ ] task")) << "the typing stays, the tick is dropped";
    EXPECT_EQ(renders->size(), 1) << "the preview shows the note as it is now";
    EXPECT_FALSE(shown().contains(QStringLiteral("\u2610")));
}

TEST_F(NoteMarkdownPreviewTest, SourceEditsRenderOnceAfterAPauseKeepingTheScrollPosition)
{
    QString note;
    for (int i = 0; i < 300; ++i)
        note += QStringLiteral("Line %1 with **bold** text\n\n").arg(i);
    open(note);
    preview->setRerenderDelay(std::chrono::milliseconds(30));
    addEditor();
    // Blocks laid out later than the first screen keep what is shown in place
    // by moving the scroll position: it is taken once all are laid out.
    const auto* layout = qobject_cast<const PreviewTextLayout*>(view()->document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EVENTUALLY(!layout->isLayingOut());
    QScrollBar* scroll = view()->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    ASSERT_GT(position, 0);
    renders->clear();

    // The typing goes to the end of the note while the preview is scrolled to the middle. The 13
    // keystrokes of the heading must be gathered into one render, and changing lines below the
    // view must not move it.
    QTest::keyClick(editor->textView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor->textView(), QStringLiteral("# new heading"));
    ASSERT_EVENTUALLY_EQ(renders->size(), 1);
    EXPECT_FALSE(preview->isRerenderPending());
    EXPECT_EQ(scroll->value(), position);
    EXPECT_TRUE(shown().endsWith(QStringLiteral("\nnew heading")));

    // Only the changed lines were swapped: the result reads exactly as a fresh render.
    QTextDocument fresh;
    // Replacing part of a document can leave stale formats where old and new lines meet, so the
    // text alone would not be enough to compare.
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(text(), ThemeColors::light().editorText),
                                fresh);
    EXPECT_TRUE(NoteRichTextDocument::read(*view()->document()) == NoteRichTextDocument::read(fresh));
}

TEST_F(NoteMarkdownPreviewTest, RendersKeepTheCaretAtItsStartWithinTheText)
{
    open(QString(200, QLatin1Char('x')));
    QTextCursor cursor(view()->document());
    cursor.setPosition(120);
    view()->setTextCursor(cursor);
    // The new text is 80 characters long, so the caret at 120 is brought back to 80, the end. This
    // is checked without running the event loop: a note this short is rendered during the load.
    models.load(QString(80, QLatin1Char('y')));
    EXPECT_EQ(view()->textCursor().position(), 80);
    EXPECT_FALSE(view()->textCursor().hasSelection());

    // A selection from 10 to 15 becomes a caret at 10. Both ends would still fit in the 80
    // characters, so the selection is dropped by rule and not for lack of room.
    cursor.setPosition(10);
    cursor.setPosition(15, QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
    models.load(QString(80, QLatin1Char('z')));
    EXPECT_EQ(view()->textCursor().position(), 10);
    EXPECT_FALSE(view()->textCursor().hasSelection());
}

TEST_F(NoteMarkdownPreviewTest, CtrlReturnTicksTheLineAtTheCaret)
{
    open(QStringLiteral("- [ ] a\n- [ ] b"));
    view()->setFocus();
    QTextCursor cursor(view()->document());
    // With "☐  a" the letter is at 3, so the caret is at 4, before the line's separator. A caret
    // at the end of a line still belongs to that line.
    cursor.setPosition(positionOf(QStringLiteral("a")) + 1); // the end of the first line
    view()->setTextCursor(cursor);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("- [x] a\n- [ ] b"));
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(text(), QStringLiteral("- [x] a\n- [ ] b")) << "only Ctrl+Return toggles";

    // At the very end of the text there is no line to toggle.
    cursor.movePosition(QTextCursor::End);
    view()->setTextCursor(cursor);
    // The caret is now at 9, the end of "☐  a\n☐  b". Unlike the end of the first line, it has no
    // separator after it, and the key must leave the second item alone.
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("- [x] a\n- [ ] b"));
    EXPECT_TRUE(view()->isReadOnly());
    EXPECT_EQ(shown(), QStringLiteral("\u2611  a\n\u2610  b")) << "nothing typed into the preview";
}

// The set of actions depends on the caret, so it is read again after each move through the same
// interface. A list stored when the interface was made would fail the second half.
TEST_F(NoteMarkdownPreviewTest, TheChecklistActionIsOfferedOnChecklistLines)
{
    open(QStringLiteral("plain\n- [ ] task"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Note Preview"));
    EXPECT_TRUE(accessible->state().readOnly);
    // A missing editable interface tells assistive tools that they cannot write text here; the
    // checklist action is then their way to change the note from the preview.
    EXPECT_EQ(accessible->editableTextInterface(), nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);

    QTextCursor cursor(view()->document());
    cursor.setPosition(2);
    view()->setTextCursor(cursor);
    EXPECT_FALSE(accessible->actionInterface()->actionNames().contains(NoteTextViewAccessible::toggleChecklistAction));
    cursor.setPosition(positionOf(QStringLiteral("task")));
    view()->setTextCursor(cursor);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(NoteTextViewAccessible::toggleChecklistAction));
    accessible->actionInterface()->doAction(NoteTextViewAccessible::toggleChecklistAction);
    EXPECT_EQ(text(), QStringLiteral("plain\n- [x] task"));
}

TEST_F(NoteMarkdownPreviewTest, OnlyWebAndMailLinksOpen)
{
    // Three of these six open. The upper-case scheme must still count as a web link, while the
    // file addresses and the relative path must not open. The mail link opens with its "attach"
    // field removed, so that a note cannot name a local file to send.
    open(QStringLiteral("[web](HTTPS://a.b/x) [file](file:///etc/passwd) [rel](notes/x.md) "
                        "[mail](mailto:me@a.b?subject=hi&attach=/home/me/key) [spaced](<https://example.com/a b>) "
                        "[spacedfile](<file:///a b>)"));
    // The labels are clicked in the order they are shown, which is what gives opened[0] to
    // opened[2] their meaning. Looking for "file" finds the second label and "spaced" the fifth,
    // as each comes before "spacedfile".
    for (const char* label : {"web", "file", "rel", "mail", "spaced", "spacedfile"})
        click(positionOf(QString::fromLatin1(label)) + 1);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://a.b/x")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("mailto:me@a.b?subject=hi")));
    // Compared in encoded form, so that the space in the path is seen as "%20" and not decoded for
    // display.
    EXPECT_EQ(opened[2].toString(QUrl::FullyEncoded), QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(models.edits.size(), 0);
}

TEST_F(NoteMarkdownPreviewTest, MagnificationFollowsTheZoomWithinItsRange)
{
    open(QStringLiteral("# T\nbody"));
    // Magnification is kept between 0.5 and 4: a scale of 5 gives 4, and 0.25 gives 0.5.
    preview->setFontScale(5.0);
    EXPECT_EQ(preview->magnification(), 4.0);
    preview->setFontScale(0.25);
    EXPECT_EQ(preview->magnification(), 0.5);
    preview->setFontScale(2.0);
    QTextCursor body(view()->document()->lastBlock());
    // charFormat() describes the character before the cursor, so one step in reads the first
    // letter of "body". At scale 2 its size is 32 points, twice 16, and the left inset is 80
    // pixels, twice 40.
    body.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(body.charFormat().fontPointSize(), 32);
    EXPECT_EQ(view()->cursorRect(QTextCursor(view()->document()->firstBlock())).left(), 80) << "the insets grow too";
}

TEST_F(NoteMarkdownPreviewTest, APreviewAloneAppliesFindAndFocusRequestsASecondaryOneDoesNot)
{
    // The search is made before the preview exists, so the request is already waiting when the
    // preview is built, and the preview must look for it and not just listen for new ones.
    models.search.setQuery(QStringLiteral("needle"));
    models.search.search(NoteSearchDirection::next, true);
    open(QStringLiteral("hay needle"), true);
    EXPECT_FALSE(view()->textCursor().hasSelection());
    // A secondary preview must leave the request standing for the view that should answer it. The
    // event loop is run once, so that an answer given later than the call would be noticed too.
    models.formatting.setFocusRequest(NoteModels::noteA());
    QCoreApplication::processEvents();
    EXPECT_EQ(models.formatting.focusRequest(), NoteModels::noteA());

    // Becoming the main view applies what was waiting: the match is selected at once, while the
    // focus may take a few passes to arrive.
    preview->setSecondary(false);
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("needle"));
    ASSERT_EVENTUALLY(view()->hasFocus());
    EXPECT_FALSE(models.formatting.request().has_value());

    // Another note: rendered, and the same request performed again on it.
    models.load(QStringLiteral("needle, needle"));
    // The text is loaded first and the new identity given after it, so the search is repeated on
    // the new text. It holds "needle" twice, hence two matches.
    preview->setDocumentID(NoteModels::noteB());
    EXPECT_EQ(models.search.matchCount(), 2);
}

TEST_F(NoteMarkdownPreviewTest, ANewTextColorRendersAgain)
{
    open(QStringLiteral("> q"));
    renders->clear();
    // Setting the colors already in use costs no render. The dark ones do, because text color and
    // quote band are stored in the document as attributes and not looked up while painting.
    preview->setColors(ThemeColors::light());
    EXPECT_EQ(renders->size(), 0);
    preview->setColors(ThemeColors::dark());
    EXPECT_EQ(renders->size(), 1);
    const NoteTextAttributes quote = NoteRichTextDocument::attributesAt(*view()->document(), 0);
    EXPECT_EQ(quote.foreground, ThemeColors::dark().editorText);
    EXPECT_EQ(quote.quoteBackground, NoteMarkdownRenderer::quoteBackground(ThemeColors::dark().editorText));
}

TEST_F(NoteMarkdownPreviewTest, AnInactivePaneHidesTheView)
{
    open(QStringLiteral("x"));
    // The activity is set on the pane, and the view inside it has to follow. Making the pane
    // active again must undo it fully.
    PaneActivity::setPaneActive(&pane, false);
    EXPECT_FALSE(view()->isVisible());
    PaneActivity::setPaneActive(&pane, true);
    EXPECT_TRUE(view()->isVisible());
}

}

namespace qm {

namespace {

// The color `over` at `alpha` laid on `under`.
QColor blended(const QColor& over, qreal alpha, const QColor& under)
{
    // Mixes one channel at a time in the range 0 to 1. With alpha 0.35, a channel of 0 laid on 1
    // gives 0.65, which is about 166 of 255. The result is opaque, so it can be compared with a
    // grabbed pixel.
    const auto mix = [alpha](float a, float b) { return float(alpha * a + (1 - alpha) * b); };
    return QColor::fromRgbF(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()),
                            mix(over.blueF(), under.blueF()));
}

// A difference of up to 3 in each channel still counts as equal, which leaves room for rounding in
// the painting. Alpha is not compared.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

}

TEST_F(NoteMarkdownPreviewTest, QuoteBandsAndDividersArePaintedInBothThemes)
{
    open(QStringLiteral("# Notes\nBefore the **quote**, a [link](https://a.b)\n> first quoted line\n"
                        "> second quoted line\n\n---\n- [x] done\n- [ ] to do\nAfter the divider"));
    addEditor();
    for (const auto& [name, colors] : {std::pair{"light", ThemeColors::light()}, std::pair{"dark", ThemeColors::dark()}}) {
        SCOPED_TRACE(name);
        preview->setColors(colors);
        editor->setColors(colors);
        const QImage image = view()->viewport()->grab().toImage();
        // QM_SCREENSHOT_DIR keeps what a person would see, to look at.
        if (const QByteArray folder = qgetenv("QM_SCREENSHOT_DIR"); !folder.isEmpty())
            pane.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/side-by-side-%1.png").arg(QLatin1String(name)));

        const QAbstractTextDocumentLayout* layout = view()->document()->documentLayout();
        const auto rowOf = [&](int line) {
            // The layout gives rectangles in document coordinates. Subtracting the scroll value
            // turns them into viewport coordinates, which is what the grabbed image covers.
            return layout->blockBoundingRect(view()->document()->findBlockByNumber(line))
                .translated(0, -view()->verticalScrollBar()->value());
        };
        const qreal dpr = image.devicePixelRatio();
        // The image is in device pixels, the layout in logical ones. At a ratio of 2, logical x 41
        // is read at 82.
        const auto pixel = [&](qreal x, qreal y) { return image.pixelColor(int(x * dpr), int(y * dpr)); };
        const QColor band = NoteMarkdownRenderer::quoteBackground(colors.editorText);
        // The inset is 40 pixels at scale 1, so 41 from the edge is just inside the text column,
        // and three pixels further right, used below, is in the inset.
        const int right = view()->viewport()->width() - 41;

        // The band spans the text column, right up to its inset, on both quote lines and the blank line after.
        for (int line : {2, 3, 4})
            EXPECT_TRUE(near(pixel(right, rowOf(line).center().y()), band)) << "line " << line;
        EXPECT_TRUE(near(pixel(41, rowOf(2).bottom() - 1), band)) << "no gap at the column's left";
        EXPECT_TRUE(near(pixel(right, rowOf(1).center().y()), colors.editorBackground)) << "not above";
        EXPECT_TRUE(near(pixel(right + 3, rowOf(2).center().y()), colors.editorBackground)) << "not in the inset";

        // The rule: 35 % of the text color through the middle of the divider line, across the column.
        const QRectF divider = rowOf(5);
        const QColor rule = blended(colors.editorText, 0.35, colors.editorBackground);
        bool found = false;
        // The rule's exact row depends on the font, so the rows of the divider line are searched
        // in turn. One row must match at the left, the middle and the right together, which a
        // stray glyph or a short line would not do.
        for (int y = int(divider.top()); y < int(divider.bottom()) && !found; ++y)
            found = near(pixel(view()->viewport()->width() / 2, y), rule) && near(pixel(45, y), rule)
                && near(pixel(right, y), rule);
        EXPECT_TRUE(found);
        // Just under the top of the line the background shows, so the match above is a thin rule
        // and not a filled block.
        EXPECT_TRUE(near(pixel(view()->viewport()->width() / 2, divider.top() + 1), colors.editorBackground));
    }
}

namespace {

// A note too long to render while the window waits. Of 2000 paragraphs its
// rendering is still short enough to be shown at once; of 3000, it is not.
constexpr int kShownAtOnce = 2000;
constexpr int kWrittenOnAWorker = 3000;
// One repeat is 87 characters of source and 65 once rendered. For 2000 repeats that is about
// 174,000 and 130,000, for 3000 about 261,000 and 195,000. The limit lies between the two rendered
// lengths and below the shorter source, so changing this text can move a note to the other side of
// it.
QString longNote(const QString& title, int paragraphs = kShownAtOnce)
{
    return QStringLiteral("# %1\n\n").arg(title)
        + QStringLiteral("A paragraph of the long note, with **bold** and a [link](https://a.b).\n\n- [ ] an item\n\n")
              .repeated(paragraphs)
        + QStringLiteral("The end of %1").arg(title);
}

// Gives the rendered text without its attributes. The light color passed in does not matter to the
// callers, since color changes attributes and not characters.
QString renderedText(const QString& markdown)
{
    return NoteMarkdownRenderer::render(markdown, ThemeColors::light().editorText).string.string();
}

}

TEST_F(NoteMarkdownPreviewTest, ALongNoteIsRenderedWhileTheWindowGoesOnAndThenShownWhole)
{
    const QString note = longNote(QStringLiteral("First"));
    ASSERT_GT(note.size(), NoteMarkdownPreview::longestRenderedAtOnce);
    models.load(note);
    // Built by hand and not through open(), because open() waits for the window and so runs the
    // event loop. The state straight after construction could not be seen then.
    preview = std::make_unique<NoteMarkdownPreview>(models.document, models.formatting, models.search,
                                                    NoteModels::noteA(), false, ThemeColors::light(), 1.0, &pane);
    renders = std::make_unique<QSignalSpy>(preview.get(), &NoteMarkdownPreview::rendered);
    EXPECT_TRUE(preview->isRerenderPending());
    // Meanwhile its start is shown.
    EXPECT_TRUE(shown().startsWith(QStringLiteral("First\n")));
    EXPECT_LT(shown().size(), renderedText(note).size() / 4);
    pane.resize(700, 500);
    pane.show();
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    EXPECT_EQ(NoteRichTextDocument::read(*view()->document()).string(), renderedText(note));
    EXPECT_EQ(renders->size(), 1);
    EXPECT_EQ(view()->textCursor().position(), 0);
    EXPECT_EQ(view()->verticalScrollBar()->value(), 0);

    // A tick on the last item lands on its line in the note.
    const int lastItem = int(shown().lastIndexOf(QStringLiteral("an item")));
    QTextCursor cursor(view()->document());
    cursor.setPosition(lastItem);
    view()->setTextCursor(cursor);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    // The tick keeps the length, so the ticked item must be found in the new text at the index
    // that the unticked one had in the original.
    EXPECT_EQ(text().lastIndexOf(QStringLiteral("- [x] an item")), note.lastIndexOf(QStringLiteral("- [ ] an item")));
    EXPECT_EQ(text().count(QStringLiteral("- [x]")), 1);
}

TEST_F(NoteMarkdownPreviewTest, SwitchingBetweenLongNotesShowsNothingOfTheLastOneAndEndsOnTheLastAskedFor)
{
    open(longNote(QStringLiteral("First")));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    ASSERT_TRUE(shown().contains(QStringLiteral("The end of First")));

    for (const QString& title : {QStringLiteral("Second"), QStringLiteral("Third"), QStringLiteral("Fourth")}) {
        // The loop never lets events run, so each note is replaced while its own render is still
        // on its way. The results for "Second" and "Third" are then out of date and must not be
        // shown when they arrive.
        models.load(longNote(title));
        preview->setDocumentID(NoteModels::noteB() + title);
        // Checked right after the switch: the start of the new note has to be there already, and
        // nothing of the old one may remain below it.
        EXPECT_FALSE(shown().contains(QStringLiteral("First"))) << qPrintable(title);
        EXPECT_TRUE(shown().startsWith(title)) << qPrintable(title);
    }
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    EXPECT_EQ(NoteRichTextDocument::read(*view()->document()).string(), renderedText(longNote(QStringLiteral("Fourth"))));
}

TEST_F(NoteMarkdownPreviewTest, AShortNoteAfterALongOneIsShownAtOnceAndTheLongOneLetGoOfWhileTheWindowGoesOn)
{
    open(longNote(QStringLiteral("First")));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    ASSERT_GT(view()->document()->blockCount(), PreviewMarkdownTextView::longestDocumentClearedAtOnce);
    // A QPointer turns null when its object is destroyed, which is how the test sees the long
    // document go without keeping it alive.
    const QPointer<QTextDocument> longOne = view()->document();

    models.load(QStringLiteral("# Short\n\n- [ ] task\n"));
    EXPECT_EQ(NoteRichTextDocument::read(*view()->document()).string(), renderedText(text()));
    EXPECT_NE(view()->document(), longOne.data()) << "a new document, not the long one emptied at once";
    // Still alive right after the switch, because freeing so many blocks at once would hold up the
    // window. It has to go during later passes of the event loop.
    EXPECT_FALSE(longOne.isNull());
    ASSERT_EVENTUALLY(longOne.isNull());

    // The new document is laid out and ticked as the first was.
    QTextCursor item(view()->document());
    // A cursor belongs to one document, so a new one is made here. Ticking through it shows that
    // the replacement document is fully connected, with its layout and its mapping to the note.
    item.setPosition(int(shown().indexOf(QStringLiteral("task"))));
    view()->setTextCursor(item);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("# Short\n\n- [x] task\n"));
    EXPECT_GT(view()->textLayout()->documentSize().height(), 0);
}

TEST_F(NoteMarkdownPreviewTest, ALongNoteRenderedAgainStaysWholeOnScreenUntilItsNewDocumentTakesItsPlace)
{
    open(longNote(QStringLiteral("First"), kWrittenOnAWorker));
    ASSERT_GT(renderedText(text()).size(), NoteMarkdownPreview::longestRenderedAtOnce);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    const QString whole = shown();
    // What the view shows, on every pass of the event loop.
    int halfWritten = 0;
    QTimer watch;
    // An interval of 0 makes the timer fire on each pass of the event loop, between the steps of
    // the staged render. The comparison adds 1 for any pass in which the shown text is not the
    // whole note.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] { halfWritten += shown() != whole; });
    watch.start();
    ThemeColors colors = ThemeColors::light();
    // A new text color changes attributes and no characters, so the shown text has to stay equal
    // to the whole note before, during and after the swap.
    colors.editorText = QColor(170, 20, 20);
    preview->setColors(colors);
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    watch.stop();
    EXPECT_EQ(halfWritten, 0);
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(NoteRichTextDocument::attributesAt(*view()->document(), positionOf(QStringLiteral("The end"))).foreground,
              colors.editorText);
    // One render for opening the note, which finished after the spy was attached, and one for the
    // new color.
    EXPECT_EQ(renders->size(), 2);
}

// Whatever happens while a long note is still on its way into the view, in
// any pass of the event loop, the view ends showing the note as it is, and
// the note keeps every edit.
TEST_F(NoteMarkdownPreviewTest, ATickTypingOrAnotherNoteWhileALongNoteIsOnItsWayInEndsShowingTheNoteAsItIs)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Lives outside the loops and is captured by reference, so the action that loads another note
    // uses the size of the current round and not the one at the time the table was made.
    int paragraphs = 0;
    const Case cases[] = {
        {"a tick on the last item",
         [this] {
             QTextCursor cursor(view()->document());
             cursor.setPosition(int(shown().lastIndexOf(QStringLiteral("an item"))));
             view()->setTextCursor(cursor);
             view()->setFocus();
             QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
             EXPECT_EQ(text().count(QStringLiteral("- [x] an item")), 1);
         }},
        {"typing in the source",
         [this] {
             QTest::keyClicks(editor->textView(), QStringLiteral("typed"));
             EXPECT_TRUE(text().contains(QStringLiteral("typed")));
         }},
        {"another long note",
         [this, &paragraphs] {
             models.load(longNote(QStringLiteral("Second"), paragraphs));
             preview->setDocumentID(NoteModels::noteB());
             EXPECT_FALSE(shown().contains(QStringLiteral("First")));
         }},
    };
    // Three actions, two sizes and four counts of passes make 24 rounds. The sizes take the two
    // ways of writing a long note into the view, and the passes move the action to different
    // stages of that work.
    for (const Case& c : cases) {
        for (const int size : {kShownAtOnce, kWrittenOnAWorker}) {
            for (const int passes : {0, 2, 10, 50}) {
                SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(size) + " paragraphs after "
                             + std::to_string(passes) + " passes");
                paragraphs = size;
                open(longNote(QStringLiteral("First"), paragraphs), true);
                addEditor();
                ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
                // The editor also fills its document in steps. Waiting for it means that the rest
                // of the round interrupts the preview and nothing else.
                ASSERT_EVENTUALLY(!editor->textView()->isFilling());
                preview->setRerenderDelay(std::chrono::milliseconds(0));
                ThemeColors colors = ThemeColors::light();
                colors.editorText = QColor(170, 20, 20);
                preview->setColors(colors);
                // With 0 passes the action comes straight after the color change. The loop stops
                // early once nothing is pending, so a high count can also mean acting just after
                // the end.
                for (int pass = 0; pass < passes && preview->isRerenderPending(); ++pass)
                    QCoreApplication::processEvents();
                c.act();
                ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
                // The expected text is rendered from the note as it is now, after the action, so a
                // lost edit in the view fails here. EXPECT_TRUE keeps a failure from printing both
                // long texts.
                EXPECT_TRUE(NoteRichTextDocument::read(*view()->document()).string()
                            == NoteMarkdownRenderer::render(text(), colors.editorText).string.string());
                EXPECT_EQ(NoteRichTextDocument::attributesAt(*view()->document(), 0).foreground, colors.editorText);
            }
        }
    }
}

// A theme changed while what was typed is still being rendered: the preview
// ends in the new colors, whatever pass of the event loop the change comes in.
TEST_F(NoteMarkdownPreviewTest, NewColorsWhileTypingIsRenderedEndInTheNewColors)
{
    // One line of 1 << 20, that is 1,048,576 asterisks: a note that is heavy for its single line
    // and not for its number of paragraphs.
    const QString stars = QStringLiteral("# Stars\n\nThe start.\n\n") + QStringLiteral("*").repeated(1 << 20)
        + QStringLiteral("\n\nThe end.\n");
    for (const QString& note : {longNote(QStringLiteral("First"), kShownAtOnce),
                                longNote(QStringLiteral("First"), kWrittenOnAWorker), stars}) {
        for (const int passes : {0, 1, 2, 5, 10, 50, 1000}) {
            SCOPED_TRACE(std::to_string(note.size()) + " units, colors after " + std::to_string(passes) + " passes");
            open(note, true);
            addEditor();
            ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
            ASSERT_EVENTUALLY(!editor->textView()->isFilling());
            preview->setRerenderDelay(std::chrono::milliseconds(0));
            QTextCursor middle(editor->textView()->document());
            // Half of the character count falls inside the line of asterisks in the third note, so
            // the typing cuts that line in two. In the others it falls among the repeated
            // paragraphs.
            middle.setPosition(editor->textView()->document()->characterCount() / 2);
            editor->textView()->setTextCursor(middle);
            QTest::keyClicks(editor->textView(), QStringLiteral("Hi"));
            // Unlike the test above, this loop goes on when nothing is pending, so with 1000
            // passes the colors may also change after the typing has been rendered in full.
            for (int pass = 0; pass < passes; ++pass)
                QCoreApplication::processEvents();
            ThemeColors colors = ThemeColors::dark();
            preview->setColors(colors);
            ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
            EXPECT_TRUE(NoteRichTextDocument::read(*view()->document()).string()
                        == NoteMarkdownRenderer::render(text(), colors.editorText).string.string());
            EXPECT_EQ(NoteRichTextDocument::attributesAt(*view()->document(), 0).foreground, colors.editorText);
            // The first and the last part of the note are both checked, since a render interrupted
            // by the change could leave one of them in the old color.
            EXPECT_EQ(NoteRichTextDocument::attributesAt(*view()->document(), positionOf(QStringLiteral("The end"))).foreground,
                      colors.editorText);
            // What is on screen is drawn in them too: nothing darker than the dark background.
            const QImage screen = view()->viewport()->grab().toImage();
            // Text and bands of the dark theme are lighter than its background. A pixel more than
            // 16 gray levels below it would be left from the light theme; the margin lets small
            // differences pass.
            const int background = qGray(colors.editorBackground.rgb());
            int darker = 0;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x)
                    darker += qGray(screen.pixel(x, y)) < background - 16;
            EXPECT_EQ(darker, 0);
        }
    }
}

TEST_F(NoteMarkdownPreviewTest, ALineTooLongToLayOutWholeIsCutOnScreenOnly)
{
    const QString stars = QStringLiteral("*").repeated(30000);
    const QString item = QStringLiteral("x").repeated(9000);
    const QString note = QStringLiteral("[") + stars + QStringLiteral("\n\n- [ ] ") + item + QStringLiteral("\n- [ ] b");
    open(note);
    // block.length() counts the separator at the end of the block, hence the 1 taken off before
    // comparing with the limit.
    for (QTextBlock block = view()->document()->begin(); block.isValid(); block = block.next())
        ASSERT_LE(block.length() - 1, RenderedLineCuts::longestLine) << block.blockNumber();

    // Copied, the long line has no line break in it.
    const QString rendered = renderedText(note);
    // Works out where the rendered text is cut, and turns a position in that text into one in the
    // view's document, which is larger by the breaks put in before it. Without it the positions
    // below would fall short.
    const RenderedLineCuts cuts(rendered);
    QTextCursor cursor(view()->document());
    cursor.setPosition(int(cuts.documentPosition(rendered.indexOf(QStringLiteral("[*")))));
    // The bracket and 30,000 asterisks make 30,001 characters. The selection spans several cuts,
    // and the copied text must have that same length, with no break left in it.
    cursor.setPosition(int(cuts.documentPosition(rendered.indexOf(QStringLiteral("[*")) + stars.size() + 1)),
                       QTextCursor::KeepAnchor);
    view()->setTextCursor(cursor);
    view()->copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.size(), stars.size() + 1);
    EXPECT_TRUE(copied == QStringLiteral("[") + stars) << "the long line, whole";

    // Ctrl+Return in a later piece of the long item ticks that item, then the next line ticks its own.
    view()->setFocus();
    cursor.setPosition(int(cuts.documentPosition(rendered.indexOf(item) + item.size() - 10)));
    // Makes sure the caret is in a piece that begins with a soft break. If the item were not cut
    // there, the tick would only show that an ordinary line works.
    ASSERT_TRUE(SoftLineBreak::startsBlock(cursor.block()));
    view()->setTextCursor(cursor);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(text() == QStringLiteral("[") + stars + QStringLiteral("\n\n- [x] ") + item + QStringLiteral("\n- [ ] b"));
    // shown() already counts in document positions, cuts included, so no conversion is needed
    // here.
    cursor.setPosition(int(shown().lastIndexOf(QStringLiteral("b"))));
    view()->setTextCursor(cursor);
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(text() == QStringLiteral("[") + stars + QStringLiteral("\n\n- [x] ") + item + QStringLiteral("\n- [x] b"));
    // Reading the document back gives the text without the cuts, so it can be compared directly
    // with a render of the note.
    EXPECT_TRUE(NoteRichTextDocument::read(*view()->document()).string() == renderedText(text()));
}


// New colors render the note again into a document whose heights below the
// first screen are guesses: the reader stays at the text they were reading,
// not at the same distance from the top, in a note written at once or on a worker.
TEST_F(NoteMarkdownPreviewTest, NewColorsKeepTheReaderAtTheTextTheyWereReading)
{
    const QString section = QStringLiteral(
        "## Section %1\n\nA paragraph long enough to wrap over a few lines of the preview at this width, with "
        "**bold** text and a [link](https://a.b) in it, and on and on.\n\n> A quote that wraps as well, on and on "
        "and on and on.\n\n");
    // The smaller note is rendered at once and the larger one on a worker. The assertion below
    // fails if a change to the section text or the limit puts both on the same side.
    for (const int sections : {150, 1500}) {
        QString note;
        for (int i = 0; i < sections; ++i)
            note += section.arg(i);
        open(note);
        ASSERT_EQ(renderedText(text()).size() > NoteMarkdownPreview::longestRenderedAtOnce, sections == 1500);
        // The document and its layout may be replaced by a render, so they are fetched on each
        // call. Until the layout is complete, heights and so the scroll range can still change.
        const auto layoutDone = [this] {
            const auto* layout = qobject_cast<const PreviewTextLayout*>(view()->document()->documentLayout());
            return !preview->isRerenderPending() && layout && !layout->isLayingOut();
        };
        ASSERT_EVENTUALLY_WITH_TIMEOUT(layoutDone(), 30000);
        QScrollBar* scroll = view()->verticalScrollBar();
        scroll->setValue(scroll->maximum() * 2 / 3);
        // The block at the top left corner of the viewport stands for what the reader sees. Its
        // position in the document can be compared across the render, because new colors leave the
        // text as it was.
        const auto topBlock = [this] { return view()->cursorForPosition(QPoint(0, 0)).block(); };
        const int reading = topBlock().position();
        const QString readingText = topBlock().text();
        ASSERT_GT(reading, 0);
        renders->clear();

        ThemeColors colors = ThemeColors::light();
        colors.editorText = QColor(170, 20, 20);
        preview->setColors(colors);
        // Waiting for the render count as well keeps the check from passing on the old layout
        // before the new colors have been dealt with.
        ASSERT_EVENTUALLY_WITH_TIMEOUT(renders->size() == 1 && layoutDone(), 30000);
        EXPECT_EQ(topBlock().position(), reading) << sections << ": " << topBlock().text().toStdString();
        EXPECT_EQ(topBlock().text(), readingText);
    }
}


// A long note is rendered again in new colors on a worker; until that
// arrives, what is on screen is painted in them already, quote bands too.
TEST_F(NoteMarkdownPreviewTest, NewColorsPaintALongNoteAtOnceWhileItIsRenderedAgain)
{
    // The quote comes first so that it is on screen without scrolling, and its band can be looked
    // for in the grabbed images.
    open(QStringLiteral("> A quote at the top\n\n") + longNote(QStringLiteral("First"), kWrittenOnAWorker));
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    const QColor oldText = ThemeColors::light().editorText;
    ThemeColors colors = ThemeColors::light();
    colors.editorText = QColor(255, 140, 0);
    // Counts exact matches. Blended edges of letters don't match, but the solid parts do, so text
    // in a color gives a count above zero.
    const auto countOf = [](const QImage& image, const QColor& color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).rgb() == color.rgb();
        return count;
    };
    const QImage before = view()->viewport()->grab().toImage();
    // Proves that the old colors can be found in a grab at all. The zero counts below would mean
    // nothing without it.
    ASSERT_GT(countOf(before, oldText), 0);
    ASSERT_GT(countOf(before, NoteMarkdownRenderer::quoteBackground(oldText)), 0);

    preview->setColors(colors);
    // The new render must still be on its way, otherwise the next grab would show the finished
    // document. No events run in between, so its result cannot slip in before the grab.
    ASSERT_TRUE(preview->isRerenderPending());
    const QImage meanwhile = view()->viewport()->grab().toImage();
    // The attributes in the document are still the old ones at this point, so the new colors have
    // to be put in while painting, for the text and for the band derived from it.
    EXPECT_EQ(countOf(meanwhile, oldText), 0);
    EXPECT_GT(countOf(meanwhile, colors.editorText), 0);
    EXPECT_EQ(countOf(meanwhile, NoteMarkdownRenderer::quoteBackground(oldText)), 0);
    EXPECT_GT(countOf(meanwhile, NoteMarkdownRenderer::quoteBackground(colors.editorText)), 0);

    ASSERT_EVENTUALLY_WITH_TIMEOUT(!preview->isRerenderPending(), 30000);
    // Now the document itself holds the new color, down to its last line, and the grab below
    // checks that the change from painted to stored colors brings none of the old ones back.
    EXPECT_EQ(NoteRichTextDocument::attributesAt(*view()->document(), positionOf(QStringLiteral("The end"))).foreground,
              colors.editorText);
    const QImage after = view()->viewport()->grab().toImage();
    EXPECT_EQ(countOf(after, oldText), 0);
    EXPECT_GT(countOf(after, colors.editorText), 0);
}

}
