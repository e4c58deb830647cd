/*
 * Checks how the note area swaps between editor, preview and both side by side, and what survives
 * the swap. The tests set a layout through setContent and then ask for the views anew, since a
 * layout change replaces them while another note in the same layout does not. Text lives in the
 * shared models, so it outlasts the views; caret, selection and scroll position have to be carried
 * across. Tests that depend on sizes or scrolling show the window first and wait until it is
 * exposed.
 */
#include "note_views_fixture.h"

#include "support/eventually.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/preview_markdown_text_view.h"

#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace qm {

namespace {

class NoteEditorContentTest : public testing::Test {
protected:
    NoteEditorContentTest()
    {
        models.load(QStringLiteral("# Note\ntext"));
        content.onUserEdit = [this] { ++userEdits; };
        content.resize(800, 400);
    }
    void set(bool isEditing, bool isSplit, const QString& documentID = NoteModels::noteA())
    {
        content.setContent(documentID, isEditing, isSplit, ThemeColors::light(), 1.0);
    }

    // The first block on screen.
    static int topBlock(const MarkdownTextView* view) { return view->cursorForPosition(QPoint(0, 0)).blockNumber(); }

    // Declared before the content, which is built on references to these models, so that they are
    // destroyed after it.
    NoteModels models;
    NoteEditorContent content{models.document, models.formatting, models.search};
    int userEdits = 0;
};

}

TEST_F(NoteEditorContentTest, SideBySideWinsOverEditing)
{
    using Layout = NoteEditorContent::Layout;
    struct Case {
        bool isEditing;
        bool isSplit;
        Layout layout;
    };
    // One content object runs through the four rows, so most of them are also a switch from the
    // layout before. The last row keeps side by side and changes only the editing flag, which must
    // make no difference there.
    const Case cases[] = {
        {false, false, Layout::preview},
        {true, false, Layout::editor},
        {false, true, Layout::sideBySide},
        {true, true, Layout::sideBySide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "editing " << c.isEditing << ", split " << c.isSplit);
        set(c.isEditing, c.isSplit);
        EXPECT_EQ(content.currentLayout(), c.layout);
        EXPECT_EQ(content.editor() != nullptr, c.layout != Layout::preview);
        EXPECT_EQ(content.preview() != nullptr, c.layout != Layout::editor);
        EXPECT_EQ(content.splitter() != nullptr, c.layout == Layout::sideBySide);
    }
}

TEST_F(NoteEditorContentTest, SideBySideIsSourceLeftPreviewRightNeitherBelow200)
{
    set(false, true);
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    QSplitter* split = content.splitter();
    ASSERT_EQ(split->count(), 2);
    EXPECT_EQ(split->widget(0), content.editor());
    EXPECT_EQ(split->widget(1), content.preview());
    // Ten pixels are asked for, far below the minimum, so the splitter has to give the editor its
    // 200 and take the difference from the preview. The second call does the same the other way
    // round.
    split->setSizes({10, 790});
    EXPECT_GE(content.editor()->width(), 200);
    split->setSizes({790, 10});
    EXPECT_GE(content.preview()->width(), 200);
}

TEST_F(NoteEditorContentTest, AtItsNarrowestThePreviewBreaksAHeadingOnlyBetweenWords)
{
    struct Case {
        const char* name;
        bool isSplit;
        double fontScale;
    };
    const Case cases[] = {
        {"side by side", true, 1.0},
        {"side by side, magnified", true, 2.0},
        {"preview alone, magnified", false, 2.0},
    };
    models.load(QStringLiteral("# Ideas and plans\ntext"));
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content.setContent(NoteModels::noteA(), false, c.isSplit, ThemeColors::light(), c.fontScale);
        QCoreApplication::processEvents();
        // Asks for less than the content allows, so it ends at its minimum size. The events
        // processed before let the new font scale take effect on that minimum first.
        content.resize(1, 1);
        if (QSplitter* split = content.splitter())
            split->setSizes({1000, 1});
        NoteMarkdownPreview* preview = content.preview();
        // The preview renders later than the call that changes it; until then the document could
        // still be the one of the case before.
        ASSERT_EVENTUALLY(!preview->isRerenderPending());
        QCoreApplication::processEvents();
        const QTextBlock heading = preview->textView()->document()->firstBlock();
        ASSERT_EQ(heading.text(), QStringLiteral("Ideas and plans"));
        // Lay it out now, as painting would.
        preview->textView()->document()->documentLayout()->blockBoundingRect(heading);
        const QTextLayout* lines = heading.layout();
        ASSERT_GT(lines->lineCount(), 0);
        // The last line is left out because it ends with the heading, not with a space. A wrapped
        // line keeps the space it broke at: "Ideas " starts at 0 with length 6, so the character
        // at 5 is checked.
        for (int i = 0; i + 1 < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            EXPECT_EQ(heading.text().at(line.textStart() + line.textLength() - 1), u' ')
                << "line " << i << " ends inside a word: "
                << heading.text().mid(line.textStart(), line.textLength()).toStdString();
        }
    }
}

TEST_F(NoteEditorContentTest, AnotherNoteKeepsTheViewsAnotherLayoutReplacesThem)
{
    set(true, false);
    NoteMarkdownEditor* kept = content.editor();
    set(true, false, NoteModels::noteB());
    EXPECT_EQ(content.editor(), kept);
    EXPECT_EQ(content.editor()->documentID(), NoteModels::noteB());

    set(false, false, NoteModels::noteB());
    EXPECT_EQ(content.editor(), nullptr);
    set(true, false, NoteModels::noteB());
    // Comparing with the old address would prove nothing, as a new editor may be placed where the
    // deleted one was.
    EXPECT_NE(content.editor(), nullptr) << "a new editor";
}

TEST_F(NoteEditorContentTest, ALayoutChangeLetsGoOfTheOldViewsDocumentsWhileTheWindowGoesOnAndTheNoteKeepsItsText)
{
    // Long enough that deleting its documents with their views would hold the window.
    const QString note = QStringLiteral("- [ ] a line of the note\n").repeated(20000);
    models.load(note);
    set(false, true);
    // Both views have to hold the whole note first; a document only partly filled would be quick
    // to delete and would not test the case.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(!content.editor()->textView()->isFilling() && !content.preview()->isRerenderPending(),
                                   30000);
    // A QPointer turns null when its object is deleted, so the two show the moment of deletion
    // without keeping the documents alive.
    const QPointer<QTextDocument> source = content.editor()->textView()->document();
    const QPointer<QTextDocument> preview = content.preview()->textView()->document();
    ASSERT_GT(source->blockCount(), 20000);

    set(true, false);
    // The event loop has not run since the layout changed, so a document deleted together with its
    // view would already be null here. The wait below then lets the deletion happen.
    EXPECT_FALSE(preview.isNull()) << "not deleted with its view";
    EXPECT_FALSE(source.isNull()) << "not deleted with its view";
    ASSERT_EVENTUALLY(preview.isNull() && source.isNull());
    EXPECT_EQ(models.document.text(), note) << "taking the old views apart edits nothing";
    EXPECT_EQ(userEdits, 0);
}

TEST_F(NoteEditorContentTest, EditsInTheEditorReachTheWindow)
{
    set(true, false);
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    // A fresh editor has its caret at the start, so the two keys land in front of "# Note", with
    // one callback for each.
    QTest::keyClicks(content.editor()->textView(), QStringLiteral("ab"));
    EXPECT_EQ(userEdits, 2);
    EXPECT_TRUE(models.document.text().startsWith(QStringLiteral("ab")));
}

// Switching layouts keeps the source editor where the user left it: typing
// goes on at the caret, and the same lines are on screen.
TEST_F(NoteEditorContentTest, TheSourceEditorOpensWhereItWasLeftInAnotherLayout)
{
    using Layouts = std::pair<bool, bool>; // editing, side by side
    const Layouts edit{true, false}, split{false, true}, preview{false, false};
    const struct {
        const char* name;
        Layouts from;
        std::vector<Layouts> through; // the last one shows the editor again
        int anchor;                   // the selection left, in the text; -1: Ctrl+End
        int position;
        int topBlock;
    } cases[] = {
        {"editor_to_side_by_side", edit, {split}, 2000, 2000, 150},
        {"side_by_side_to_editor", split, {edit}, 1000, 1010, 100},
        {"selection_backwards", edit, {split}, 1010, 990, 60},
        {"editor_to_preview_and_back", edit, {preview, edit}, 500, 500, 120},
        {"side_by_side_to_preview_and_back", split, {preview, split}, 700, 707, 80},
        {"end_of_the_note", edit, {split}, -1, -1, -1},
    };
    QString note;
    for (int i = 0; i < 300; ++i)
        note += QStringLiteral("line %1\n").arg(i, 3, 10, QLatin1Char('0'));
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        models.load(note);
        // Another note in between: every case starts from a fresh editor.
        set(c.from.first, c.from.second, NoteModels::noteB());
        set(false, false);
        set(c.from.first, c.from.second);
        MarkdownTextView* view = content.editor()->textView();
        // Until the view is laid out its scroll bar has no range, and setting a value would leave
        // it at 0.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->isVisible() && view->verticalScrollBar()->maximum() > 0; }, 5000));
        if (c.anchor < 0) {
            QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        } else {
            QTextCursor cursor(view->document());
            cursor.setPosition(c.anchor);
            cursor.setPosition(c.position, QTextCursor::KeepAnchor);
            view->setTextCursor(cursor);
            // Set after the cursor, because setTextCursor may scroll to bring the caret into view.
            view->verticalScrollBar()->setValue(c.topBlock);
        }
        // Read back from the view and not from the table, as the Ctrl+End case has no numbers
        // there.
        const int anchor = view->textCursor().anchor();
        const int position = view->textCursor().position();
        const int top = topBlock(view);
        ASSERT_GT(top, 50);

        for (const Layouts& layout : c.through)
            set(layout.first, layout.second);
        // The editor was replaced on the way, so the old view pointer must not be used any more.
        view = content.editor()->textView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
        EXPECT_EQ(view->textCursor().anchor(), anchor);
        EXPECT_EQ(view->textCursor().position(), position);
        EXPECT_TRUE(QTest::qWaitFor([&] { return topBlock(view) == top; }, 5000)) << topBlock(view);

        QTest::keyClicks(view, QStringLiteral("#"));
        const int start = std::min(anchor, position);
        EXPECT_EQ(models.document.text().mid(start, 1), QStringLiteral("#")) << "typing goes on at the caret";
        // The typed character replaces the selection: with anchor 1010 and position 990, twenty
        // characters go and one comes, at 990.
        EXPECT_EQ(models.document.text().size(), note.size() - std::abs(anchor - position) + 1);
    }
}

// From the preview alone, scrolled by the user, the source opens at the line
// the preview was showing, with the caret at its start.
TEST_F(NoteEditorContentTest, FromThePreviewTheSourceOpensAtTheLineItWasShowing)
{
    QString note;
    for (int i = 0; i < 300; ++i)
        note += QStringLiteral("line %1\n\n").arg(i, 3, 10, QLatin1Char('0'));
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    for (const auto& [isEditing, isSplit] : {std::pair{true, false}, std::pair{false, true}}) {
        SCOPED_TRACE(isSplit ? "to side by side" : "to the editor");
        models.load(note);
        set(true, false);
        set(false, false);
        QScrollBar* scroll = content.preview()->textView()->verticalScrollBar();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return content.preview()->textView()->isVisible() && scroll->maximum() > 0; }, 5000));
        // Half way down keeps the line clear of both ends, where a view could be right by chance
        // or unable to scroll far enough.
        scroll->setValue(scroll->maximum() / 2);
        const std::optional<int> line = content.preview()->firstVisibleSourceLine();
        ASSERT_TRUE(line.has_value());
        ASSERT_GT(*line, 100);

        set(isEditing, isSplit);
        MarkdownTextView* view = content.editor()->textView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return topBlock(view) == *line; }, 5000)) << topBlock(view);
        QTest::keyClicks(view, QStringLiteral("#"));
        // The caret has to be at the very start of the line for the typed character to become its
        // first. Source lines and editor blocks count alike, so the same number serves for both.
        EXPECT_TRUE(models.document.text().split(u'\n').at(*line).startsWith(u'#'));
    }
}

}
