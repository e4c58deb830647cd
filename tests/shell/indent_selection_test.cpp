/*
 * Checks that whole lines are indented by four spaces, first as text arithmetic and then in live
 * widgets. IndentSelection::plan turns a text and a selection into a block of lines, and
 * indentedBlock builds what replaces it. indentFocusedWidget edits the widget it is given and
 * returns whether it did. The HighlightedSyntaxEditor tests keep a file string in step through
 * onTextEdited and judge the edit by that string.
 */
#include "shell/indent_selection.h"
#include "text_editor/ui/highlighted_syntax_editor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace qm {

// The block includes the last touched line's break: a caret at 5, in "two", covers 4 to 8, and the
// indented length is 8, four spaces plus three letters plus the break.
TEST(IndentSelection, IndentsEveryTouchedLine)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype location, length;
        QString expected;
        qsizetype selectionStart, selectionLength;
    };
    const QString text = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    // A selection that stops exactly at a line's start does not touch that line: 5 plus 14 ends at
    // 19, where "five" begins, so the 15 characters from 4 to 19 gain three indents and become 27.
    const Case cases[] = {
        {"caret in a line", text, 5, 0, QStringLiteral("one\n    two\nthree\nfour\nfive"), 4, 8},
        {"from line 2 to just after line 4's break", text, 5, 14,
         QStringLiteral("one\n    two\n    three\n    four\nfive"), 4, 27},
        {"ending inside the last line without a break", text, 15, 7,
         QStringLiteral("one\ntwo\nthree\n    four\n    five"), 14, 17},
        {"caret at the end after a final break", QStringLiteral("a\n"), 2, 0, QStringLiteral("a\n    "), 2, 4},
        {"an empty line inside the block", QStringLiteral("a\n\nb"), 0, 4, QStringLiteral("    a\n    \n    b"), 0, 16},
        {"CR LF, CR, NEL and the Unicode separators all break lines",
         QStringLiteral("a\r\nb\rc\u0085d\u2028e\u2029f"), 0, 16,
         QStringLiteral("    a\r\n    b\r    c\u0085    d\u2028    e\u2029    f"), 0, 36},
        {"a selection ending after a paragraph separator", QStringLiteral("a\u2029b"), 0, 2,
         QStringLiteral("    a\u2029b"), 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = IndentSelection::plan(c.text, c.location, c.length);
        ASSERT_TRUE(plan);
        // Text outside the block is joined back unchanged, so a wrong boundary shows up as lost or
        // doubled characters.
        const QString result =
            c.text.left(plan->blockStart) + IndentSelection::indentedBlock(c.text, *plan) + c.text.mid(plan->blockEnd);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(plan->blockStart, c.selectionStart);
        EXPECT_EQ(plan->indentedLength(), c.selectionLength);
    }
    EXPECT_FALSE(IndentSelection::plan(text, 99, 0)) << "a selection past the end";
}

TEST(IndentSelection, EditsTheFocusedViewUndoablyAndLeavesReadOnlyViewsAlone)
{
    QPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("alpha\nbeta\ngamma"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    ASSERT_TRUE(IndentSelection::indentFocusedWidget(&editor));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("    alpha\n    beta\ngamma"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
    // The selection left behind is the indented block with its last break: 10 characters for the
    // first line and 9 for the second.
    EXPECT_EQ(editor.textCursor().selectionEnd(), 19);
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("alpha\nbeta\ngamma")) << "one undo step";

    QTextEdit preview;
    preview.setPlainText(QStringLiteral("read only"));
    preview.setReadOnly(true);
    EXPECT_FALSE(IndentSelection::indentFocusedWidget(&preview));
    EXPECT_EQ(preview.toPlainText(), QStringLiteral("read only"));

    QLineEdit field(QStringLiteral("name"));
    field.setCursorPosition(2);
    ASSERT_TRUE(IndentSelection::indentFocusedWidget(&field));
    EXPECT_EQ(field.text(), QStringLiteral("    name"));
    EXPECT_EQ(field.selectedText(), QStringLiteral("    name"));
    field.undo();
    EXPECT_EQ(field.text(), QStringLiteral("name"));
}

// A long line the editor shows cut into several paragraphs is indented once,
// at its start, wherever in it the selection lies.
TEST(IndentSelection, ALineShownCutIsOneLine)
{
    HighlightedSyntaxEditor editor;
    QString file;
    // Applies each edit to the file at the position given; the size is passed along because a
    // QStringView need not end in a null character.
    editor.onTextEdited = [&file](qsizetype position, qsizetype removed, QStringView inserted) {
        file.replace(position, removed, inserted.constData(), inserted.size());
        return file;
    };
    const QString line = QStringLiteral("word ").repeated(2000);
    file = QStringLiteral("first\n") + line + QStringLiteral("\nlast");
    HighlightedSyntaxEditor::Inputs inputs;
    inputs.text = file;
    editor.apply(inputs);
    // Uncut, the three lines would make three paragraphs. More than three means the
    // 10000-character line was split, so paragraph 2 is a later piece of it.
    ASSERT_GT(editor.document()->blockCount(), 3);
    const QTextBlock inside = editor.document()->findBlockByNumber(2);
    QTextCursor cursor(inside);
    cursor.setPosition(inside.position() + 10);
    cursor.setPosition(editor.document()->lastBlock().position() + 1, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    ASSERT_TRUE(IndentSelection::indentFocusedWidget(&editor));
    EXPECT_EQ(file, QStringLiteral("first\n    ") + line + QStringLiteral("\n    last"));
}


TEST(IndentSelection, AViewStillFillingInALongTextIndentsAllOfIt)
{
    HighlightedSyntaxEditor editor;
    QString file = QStringLiteral("line\n").repeated(int(FillingPlainTextEdit::mostParagraphsFilledAtOnce) + 5000);
    editor.onTextEdited = [&file](qsizetype position, qsizetype removed, QStringView inserted) {
        file.replace(position, removed, inserted.constData(), inserted.size());
        return file;
    };
    HighlightedSyntaxEditor::Inputs inputs;
    inputs.text = file;
    editor.apply(inputs);
    ASSERT_TRUE(editor.isFilling());
    ASSERT_TRUE(IndentSelection::indentFocusedWidget(&editor));
    // No events run between the two isFilling checks, so the indent call itself must finish the
    // filling. The caret was never moved from the start, so only the first line is indented.
    EXPECT_FALSE(editor.isFilling());
    EXPECT_TRUE(file.startsWith(QStringLiteral("    line\nline\n")));
    EXPECT_EQ(editor.document()->blockCount(), file.count(QLatin1Char('\n')) + 1);
}

}
