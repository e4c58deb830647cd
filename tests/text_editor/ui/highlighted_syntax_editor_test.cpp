/*
 * Drives a syntax-highlighting text editor widget through keys, cursors, the clipboard and
 * programmatic text changes. After each it compares three things: the file's text with its own
 * line breaks, the view's paragraphs, and the colors on them. A small harness plays the owner of
 * the text: it hands text in through apply, replays each reported edit on its own copy and can
 * echo the result back. Shared helpers map paragraphs to file offsets and compare the colors with
 * a fresh lexing of the whole text. Later tests use lines long enough to be cut, and texts long
 * enough to be filled in gradually.
 */
#include "platform/line_ending_map.h"
#include "platform/soft_line_break.h"
#include "platform/text_document_retirement.h"
#include "state/pane_activity.h"
#include "support/eventually.h"
#include "support/qt_printers.h"
#include "text_editor/syntax/syntax_language.h"
#include "text_editor/syntax/syntax_lexer.h"
#include "text_editor/syntax/syntax_run.h"
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/line_number_ruler_view.h"
#include "text_editor/ui/syntax_coloring.h"
#include "text_editor/ui/syntax_role_color.h"
#include "text_editor/ui/wrapped_plain_text_layout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qm {

namespace {

// Takes UTF-16 literals so that a test can spell exact code units, such as a lone CR, U+00A0 or
// U+2028. Reading stops at the first null unit.
QString p(const char16_t* text) { return QString::fromUtf16(text); }

// Stands in for the pane that owns the text. It applies every reported edit to its own string, so
// a wrong position or length in a report shows up as a difference between bound and the editor's
// fileText.
struct Editor {
    Editor()
    {
        editor.resize(500, 400);
        // The position and the removed length count units of the file's text, not of the view,
        // because they are applied to bound directly. The callback returns the text after the
        // edit. It captures this, so an Editor has to stay where it was built.
        editor.onTextEdited = [this](qsizetype position, qsizetype removed, QStringView inserted) {
            bound.replace(position, removed, inserted.constData(), inserted.size());
            published.append(bound);
            return bound;
        };
    }
    void show()
    {
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    // Shows a text that comes from outside. Bound is set here by hand, so published grows only by
    // what the editor reports. Leaving out the language resets it to an empty one, because inputs
    // is reused from call to call.
    void setText(const QString& text, const QString& language = QString())
    {
        inputs.text = text;
        inputs.language = language;
        bound = text;
        editor.apply(inputs);
    }
    // The position is one of the view: every paragraph boundary counts as one there, whether the
    // file has CR LF, a single unit or nothing at that place. Any selection is dropped.
    void placeCaret(int position)
    {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(position);
        editor.setTextCursor(cursor);
    }
    // The binding echo the pane sends back after an edit.
    void echo()
    {
        inputs.text = editor.fileText();
        editor.apply(inputs);
    }

    HighlightedSyntaxEditor editor;
    HighlightedSyntaxEditor::Inputs inputs;
    // The binding's text, edited as the editor reports.
    QString bound;
    // The whole text after each reported edit, oldest first. Its size is therefore the number of
    // edits reported, and it stays empty while texts are only shown.
    QStringList published;
};

// The formats a whole-text pass gives the line, relative to its start (at
// `start` in the file's text).
QList<QTextLayout::FormatRange> expectedFormats(const QTextBlock& block, qsizetype start, const QList<SyntaxRun>& runs,
                                                const ThemeColors& colors)
{
    // Clips each run to the paragraph and shifts it to paragraph-relative offsets. With start 10
    // and five characters, end is 15, and a run from 8 to 12 becomes a range at 0 of length 2.
    QList<QTextLayout::FormatRange> formats;
    // A block's length includes its paragraph separator, which is no character to color, hence the
    // minus one.
    const qsizetype end = start + block.length() - 1;
    for (const SyntaxRun& run : runs) {
        const qsizetype s = std::max(run.start, start);
        const qsizetype e = std::min(run.end(), end);
        // Skips runs that lie wholly outside the paragraph or only touch its edge, so no empty
        // range is expected.
        if (e <= s)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(s - start);
        range.length = int(e - s);
        range.format.setForeground(syntaxRoleColor(run.role, colors));
        formats.append(range);
    }
    return formats;
}

// The view's paragraphs, each where it starts in the file's text: a line
// break is one or two units there, a soft break none. Fails when the view's
// text is not the file's.
QList<qsizetype> paragraphStarts(const HighlightedSyntaxEditor& editor)
{
    // Walks the file and the paragraphs together with one offset. For "ab\r\ncd" the first
    // paragraph starts at 0, the offset moves to 2 after its text, the break adds 2, and the
    // second starts at 4.
    const QString file = editor.fileText().toString();
    QList<qsizetype> starts;
    qsizetype at = 0;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        // The first paragraph has no break before it, and a paragraph begun by a soft break goes
        // on in the file exactly where the previous one ended, so the offset stays put for both.
        if (block != editor.document()->begin() && !SoftLineBreak::startsBlock(block)) {
            const qsizetype length = LineEndingMap::lineBreakLength(file, at);
            // A length of zero means that the view has a paragraph boundary where the file has no
            // break. The walk stops there, since every later offset would be wrong, and the list
            // returned is shorter than the number of paragraphs.
            if (length == 0) {
                ADD_FAILURE() << "no line break in the file at " << at << " before paragraph " << block.blockNumber();
                return starts;
            }
            at += length;
        }
        starts.append(at);
        const QString text = block.text();
        if (text != file.mid(at, text.size())) {
            ADD_FAILURE() << "paragraph " << block.blockNumber() << " differs from the file at " << at;
            return starts;
        }
        at += text.size();
    }
    // Catches file text left over after the last paragraph, which the comparisons inside the loop
    // cannot see.
    EXPECT_EQ(at, file.size());
    return starts;
}

// Compares the colors that the editor reached step by step with those from lexing the whole text
// afresh. The expected colors are the light theme's, so it fits only editors whose inputs were
// left at that theme. A mismatch ends this function but not its caller, unless the caller wraps
// the call in ASSERT_NO_FATAL_FAILURE.
void expectColorsOfAWholePass(HighlightedSyntaxEditor& editor, const QString& language)
{
    QTextDocument* document = editor.document();
    // Asks for the colors of every line first, so that the comparison does not depend on which
    // lines have been painted so far.
    editor.coloring().colorLines(document->begin(), document->lastBlock());
    const QList<SyntaxRun> runs = SyntaxLexer::runs(syntaxLanguage(language), editor.fileText().view());
    const QList<qsizetype> starts = paragraphStarts(editor);
    // The ranges must match in order and number too, not just in the color each character ends up
    // with. Starts is read with value(), which gives 0 for a missing entry, so a list cut short by
    // a failure is not read past its end.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        ASSERT_EQ(SyntaxColoring::lineFormats(block),
                  expectedFormats(block, starts.value(block.blockNumber()), runs, ThemeColors::light()))
            << "line " << block.blockNumber() + 1 << ": " << block.text().left(200).toStdString();
}

}

// The breaks that an edit does not touch must come back unit for unit, even where one file mixes
// several kinds. Return is expected to insert the file's CR LF, and Backspace at a line start to
// remove both of its units at once.
TEST(HighlightedSyntaxEditor, TypingChangesOnlyTheTypedCharacterOfTheFile)
{
    struct Case {
        const char* name;
        QString file;
        int caret;            // in the view
        Qt::Key key;
        QString expected;
    };
    // Carets count one position for each break. In "a\r\nb\nc\rd" the view has a at 0, b at 2, c
    // at 4 and d at 6, so caret 6 types just before d although d is at offset 7 in the file.
    // U+2028 and U+00A0 are ordinary characters inside a line here, not paragraph boundaries.
    const Case cases[] = {
        {"CR LF file", p(u"one\r\ntwo\r\nthree\r\n"), 6, Qt::Key_X, p(u"one\r\ntwxo\r\nthree\r\n")},
        {"CR file", p(u"one\rtwo\r"), 4, Qt::Key_X, p(u"one\rxtwo\r")},
        {"mixed breaks", p(u"a\r\nb\nc\rd"), 6, Qt::Key_X, p(u"a\r\nb\nc\rxd")},
        {"NBSP and line separator", p(u"a\u00A0b\u2028c\r\nd"), 7, Qt::Key_X, p(u"a\u00A0b\u2028c\r\ndx")},
        {"Enter in a CR LF file", p(u"ab\r\ncd"), 1, Qt::Key_Return, p(u"a\r\nb\r\ncd")},
        {"Backspace joins CR LF lines", p(u"ab\r\ncd\r\nef"), 3, Qt::Key_Backspace, p(u"abcd\r\nef")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.setText(c.file);
        EXPECT_TRUE(e.published.isEmpty()) << "showing a text is no edit";
        e.placeCaret(c.caret);
        QTest::keyClick(&e.editor, c.key);
        ASSERT_EQ(e.published.size(), 1);
        EXPECT_EQ(e.published.last(), c.expected);
        EXPECT_EQ(e.editor.fileText(), c.expected);
    }
}

// The pane sends every edit back as its new input. If that echo were treated as an outside text,
// each keystroke would reset the caret and the undo history.
TEST(HighlightedSyntaxEditor, AnEchoOfItsOwnTextKeepsCaretAndUndo)
{
    Editor e;
    e.setText(p(u"hello\r\nworld"));
    e.placeCaret(3);
    QTest::keyClicks(&e.editor, "xy");
    int changes = 0;
    // Connected after the typing, so the counter sees only what the echo does to the document.
    QObject::connect(e.editor.document(), &QTextDocument::contentsChange, [&] { ++changes; });
    e.echo();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(e.editor.textCursor().position(), 5);
    EXPECT_TRUE(e.editor.document()->isUndoAvailable());
    // The two typed characters form one undo step, so a single undo brings back the original text,
    // and the undo is itself reported as an edit.
    e.editor.undo();
    EXPECT_EQ(e.editor.fileText(), p(u"hello\r\nworld"));
    EXPECT_EQ(e.published.last(), p(u"hello\r\nworld"));
}

// Each end of the selection is limited to the new text's length on its own: 5 to 15 over ten
// characters becomes 5 to 10, while 1 to 3 is left alone. An empty text leaves the caret at 0.
TEST(HighlightedSyntaxEditor, AnOutsideTextReplacesTheViewWithTheSelectionKeptInRange)
{
    struct Case {
        const char* name;
        int selectionStart, selectionEnd;
        QString newText;
        int expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {"shorter text than the caret", 8, 8, p(u"abc"), 3, 3},
        {"selection cut at the end", 5, 15, p(u"0123456789"), 5, 10},
        {"selection inside", 1, 3, p(u"0123456789"), 1, 3},
        {"empty text", 2, 4, QString(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.setText(p(u"0123456789abcdefghij"));
        QTextCursor cursor(e.editor.document());
        cursor.setPosition(c.selectionStart);
        cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
        e.editor.setTextCursor(cursor);
        e.setText(c.newText);
        // The raw text can be compared directly because none of these texts has a line break,
        // which would read as a paragraph separator here.
        EXPECT_EQ(e.editor.document()->toRawText(), c.newText);
        EXPECT_EQ(e.editor.textCursor().selectionStart(), c.expectedStart);
        EXPECT_EQ(e.editor.textCursor().selectionEnd(), c.expectedEnd);
        EXPECT_TRUE(e.published.isEmpty()) << "a replacement is not written back";
    }
}

// The pieces are chosen to open and close strings, comments, tags and code sections, so that one
// insertion can change the colors of many lines after it, and to put every kind of break in any
// place.
TEST(HighlightedSyntaxEditor, RandomEditsKeepTheFileTextInStepWithTheView)
{
    const QString languages[] = {QStringLiteral("javascript"), QStringLiteral("html"), QStringLiteral("css"),
                                 QStringLiteral("json"), QStringLiteral("php"), QStringLiteral("python")};
    const QStringList pieces = {p(u"x"), p(u"\n"), p(u"\r\n"), p(u"\""), p(u"'"), p(u"/*"), p(u"*/"), p(u"<a "),
                                p(u">"), p(u"{"), p(u"}"), p(u"//"), p(u"#"), p(u"12"), p(u"true"), p(u" "),
                                p(u"<?php "), p(u"?>"), p(u"\"\"\""), p(u"`"), p(u"\u00A0"), p(u"\u2028"), p(u"\r")};
    // A fixed seed repeats the same steps on every run, so a reported step number can be replayed.
    // Adding a piece or a draw changes all the steps after it.
    QRandomGenerator random(20261216);
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        Editor e;
        e.show();
        QString start;
        for (int i = 0; i < 300; ++i)
            start += pieces[random.bounded(int(pieces.size()))];
        e.setText(start, language);
        expectColorsOfAWholePass(e.editor, language);
        for (int step = 0; step < 60; ++step) {
            QTextCursor cursor(e.editor.document());
            // The character count includes the separator that ends the last paragraph, so the last
            // place a caret can stand is one less. The draw below reaches from 0 to that place
            // inclusive.
            const int length = e.editor.document()->characterCount() - 1;
            const int position = random.bounded(length + 1);
            cursor.setPosition(position);
            // Selects up to three characters, cut off at the end of the text, so that the
            // insertions below also replace text. With an empty selection they only insert.
            cursor.setPosition(std::min(length, position + int(random.bounded(4))), QTextCursor::KeepAnchor);
            // Undo, redo and the edit block each take one draw in five, and plain insertions the
            // other two.
            switch (random.bounded(5)) {
            case 0:
                e.editor.undo();
                break;
            case 1:
                e.editor.redo();
                break;
            case 2: {
                // An edit block: several separate changes reported as one.
                cursor.beginEditBlock();
                cursor.insertText(pieces[random.bounded(int(pieces.size()))]);
                cursor.movePosition(QTextCursor::StartOfBlock);
                cursor.insertText(QStringLiteral("    "));
                cursor.endEditBlock();
                break;
            }
            default:
                // Two pieces at once can combine into something neither is alone, such as CR and
                // LF into one break.
                cursor.insertText(pieces[random.bounded(int(pieces.size()))] + pieces[random.bounded(int(pieces.size()))]);
                break;
            }
            // The raw view text has a paragraph separator for each break, so the file's text is
            // put through the same mapping before the two are compared.
            ASSERT_EQ(LineEndingMap::viewText(e.editor.fileText().view()), e.editor.document()->toRawText()) << "step " << step;
            // An undo or redo drawn before the first edit may have nothing to do, and then nothing
            // has been published yet.
            if (!e.published.isEmpty()) {
                ASSERT_EQ(e.published.last(), e.editor.fileText());
            }
            e.echo();
            expectColorsOfAWholePass(e.editor, language);
        }
    }
}

// Guards the cost of an edit, not just its result. The counters are read as differences around one
// insertion in the middle of 3000 lines, and the limits leave room for a neighboring line or two.
TEST(HighlightedSyntaxEditor, AnEditReColorsOnlyTheLinesItChanges)
{
    Editor e;
    e.show();
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("var x%1 = \"value\"; // note %1\r\n").arg(i);
    e.setText(text, QStringLiteral("javascript"));
    SyntaxColoring& coloring = e.editor.coloring();
    // All lexing and coloring is finished before the counters are read, otherwise work still owed
    // from showing the text would be counted as the edit's.
    coloring.finishLexing();
    coloring.colorLines(e.editor.document()->begin(), e.editor.document()->lastBlock());
    const int writesBefore = coloring.formatWrites();
    const int linesBefore = coloring.linesLexed();

    QTextCursor cursor(e.editor.document()->findBlockByNumber(1500));
    // The cursor starts at the beginning of the line, so this puts it after "var", and the
    // insertion turns the keyword into "vary". The rest of the line keeps its meaning, so nothing
    // after the line needs new colors.
    cursor.movePosition(QTextCursor::EndOfWord);
    cursor.insertText(QStringLiteral("y"));
    EXPECT_LE(coloring.formatWrites() - writesBefore, 2);
    EXPECT_LE(coloring.linesLexed() - linesBefore, 4);
    expectColorsOfAWholePass(e.editor, QStringLiteral("javascript"));
}

namespace {

// A line of `length` units of minified JSON.
QString jsonLine(qsizetype length)
{
    // The same length gives the same text each time, and a shorter line is the beginning of a
    // longer one. The cut ignores record boundaries: the first record has 35 units, so a length of
    // 40 ends after the first five units of the second.
    QString line;
    for (int i = 0; line.size() < length; ++i)
        line += QStringLiteral("{\"id\":%1,\"name\":\"item %1\",\"on\":true},").arg(i);
    line.truncate(length);
    return line;
}

int softBreakCount(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        count += SoftLineBreak::startsBlock(block);
    return count;
}

}

// A line far longer than a paragraph may be is shown cut; the file, the
// numbers and the colors know no cut.
TEST(HighlightedSyntaxEditor, ShowsALongLineCutIntoParagraphsThatTheFileDoesNotHave)
{
    Editor e;
    e.show();
    const QString file = QStringLiteral("[\r\n") + jsonLine(50000) + QStringLiteral("\r\n]\r\n");
    e.setText(file, QStringLiteral("json"));
    QTextDocument* document = e.editor.document();
    // The view must contain cuts at all, or the checks below would hold without testing anything.
    EXPECT_GT(softBreakCount(*document), 20);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, HighlightedSyntaxEditor::longestViewLine);
    EXPECT_EQ(e.editor.fileText(), file);
    // The file's lines are "[", the long one, "]" and the empty one after the last break. Soft
    // breaks do not add to the count.
    EXPECT_EQ(e.editor.lineCount(), 4);
    EXPECT_EQ(e.editor.lineNumber(document->begin()), std::optional<qsizetype>(1));
    EXPECT_EQ(e.editor.lineNumber(document->begin().next()), std::optional<qsizetype>(2));
    EXPECT_EQ(e.editor.lineNumber(document->begin().next().next()), std::nullopt);
    EXPECT_EQ(e.editor.lineNumber(document->lastBlock().previous()), std::optional<qsizetype>(3));
    EXPECT_EQ(e.editor.lineNumber(document->lastBlock()), std::optional<qsizetype>(4));
    expectColorsOfAWholePass(e.editor, QStringLiteral("json"));

    // Saving what was opened writes it back as it was.
    e.placeCaret(document->characterCount() - 1);
    QTest::keyClick(&e.editor, Qt::Key_X);
    QTest::keyClick(&e.editor, Qt::Key_Backspace);
    // Bound was changed only by the two reported edits, so it equals the file again only if their
    // positions were right and no soft break was reported as text.
    EXPECT_EQ(e.bound, file);
}

// An edit in a long line re-lexes the paragraphs near it only: the points
// lexing resumes from fall where they fell before the edit once it is passed.
TEST(HighlightedSyntaxEditor, AnEditInALongLineReLexesOnlyTheParagraphsNearIt)
{
    Editor e;
    e.show();
    e.setText(jsonLine(400000), QStringLiteral("json"));
    SyntaxColoring& coloring = e.editor.coloring();
    // Brings the lexing to the end of the line first, so that the differences below hold only what
    // each insertion causes.
    coloring.finishLexing();
    const int paragraphs = e.editor.document()->blockCount();
    ASSERT_GT(paragraphs, 150);
    // Tries two places far from both ends. The character is deleted again after each measurement,
    // so the second place is measured on the original text.
    for (const int at : {paragraphs / 3, paragraphs / 2}) {
        QTextCursor cursor(e.editor.document()->findBlockByNumber(at));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, cursor.block().length() / 2);
        const int linesBefore = coloring.linesLexed();
        cursor.insertText(QStringLiteral("a"));
        EXPECT_LE(coloring.linesLexed() - linesBefore, 8) << "paragraph " << at;
        cursor.deletePreviousChar();
    }
    expectColorsOfAWholePass(e.editor, QStringLiteral("json"));
}

// At a soft break the caret and the delete keys act on the file's characters:
// the break is passed over, never deleted, and Enter makes a real line.
TEST(HighlightedSyntaxEditor, KeysAtASoftBreakActOnTheFilesCharacters)
{
    Editor e;
    const QString line = jsonLine(10000);
    e.setText(line, QStringLiteral("json"));
    const QTextBlock second = e.editor.document()->begin().next();
    ASSERT_TRUE(SoftLineBreak::startsBlock(second));
    // The view has one position more than the file at the break. If the cut were at 100, view
    // position 100 would be the end of the first paragraph and 101 the start of the second, and
    // both would be file offset 100.
    const qsizetype cut = second.position() - 1; // in the view and in the file
    // Takes one off for a caret past the first soft break. This is right only while no second soft
    // break lies before the caret, so the keys are tried close to this one.
    const auto caretInFile = [&] { return e.editor.textCursor().position() - (e.editor.textCursor().position() > cut ? 1 : 0); };

    e.placeCaret(second.position());
    QTest::keyClick(&e.editor, Qt::Key_Left);
    EXPECT_EQ(caretInFile(), cut - 1) << "one character back, not onto the break";
    QTest::keyClick(&e.editor, Qt::Key_Right);
    QTest::keyClick(&e.editor, Qt::Key_Right);
    // Two steps right from one before the cut end one after it: the break took up no key press of
    // its own.
    EXPECT_EQ(caretInFile(), cut + 1);

    e.placeCaret(second.position());
    QTest::keyClick(&e.editor, Qt::Key_Backspace);
    // Backspace at the start of the second paragraph removes the last character of the first, at
    // offset cut - 1, rather than joining the paragraphs.
    EXPECT_EQ(e.bound, line.left(cut - 1) + line.mid(cut));
    e.placeCaret(int(cut - 1));
    QTest::keyClick(&e.editor, Qt::Key_Delete);
    // After the Backspace the character once at offset cut has moved to cut - 1, so Delete there
    // takes that one, and both neighbors of the old cut are gone.
    EXPECT_EQ(e.bound, line.left(cut - 1) + line.mid(cut + 1));

    const QString before = e.bound;
    e.placeCaret(e.editor.document()->begin().next().position() + 3);
    QTest::keyClick(&e.editor, Qt::Key_Return);
    // The line has no break of its own, so the first LF found is the one Return made. It is LF
    // because the file offers no other kind to follow.
    const qsizetype at = e.bound.indexOf(QLatin1Char('\n'));
    ASSERT_GE(at, 0);
    EXPECT_EQ(e.bound, before.left(at) + QLatin1Char('\n') + before.mid(at));
    QTest::keyClick(&e.editor, Qt::Key_Backspace);
    EXPECT_EQ(e.bound, before);
}

// Copying across a soft break gives the file's text; pasting a long line
// shows it cut, and an undo takes the paste away whole.
TEST(HighlightedSyntaxEditor, CopyAndPasteAcrossSoftBreaks)
{
    Editor e;
    const QString line = jsonLine(10000);
    e.setText(line + QStringLiteral("\nend"), QStringLiteral("json"));
    QTextCursor selection(e.editor.document());
    selection.setPosition(100);
    selection.setPosition(6000, QTextCursor::KeepAnchor);
    e.editor.setTextCursor(selection);
    e.editor.copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(copied.contains(QChar::ParagraphSeparator));
    // Positions 100 to 6000 span 5900 places in the view. Two of them are soft breaks, which
    // leaves 5898 characters of the file. The start lies before the first cut, so 100 is the same
    // place in both.
    EXPECT_EQ(copied.size(), 6000 - 100 - 2) << "the two soft breaks are no characters";
    EXPECT_TRUE(copied == line.mid(100, copied.size()));

    // The clipboard text has a CR LF while the file has LF. The pasted break is expected to become
    // the file's own kind.
    QGuiApplication::clipboard()->setText(jsonLine(20000) + QStringLiteral("\r\nnext"));
    e.placeCaret(e.editor.document()->characterCount() - 1);
    const int blocksBefore = e.editor.document()->blockCount();
    e.editor.paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(e.bound, line + QStringLiteral("\nend") + jsonLine(20000) + QStringLiteral("\nnext"));
    for (QTextBlock block = e.editor.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, HighlightedSyntaxEditor::longestViewLine);
    EXPECT_GT(e.editor.document()->blockCount(), blocksBefore + 5);
    // The cuts made for the pasted line belong to the same undo step as the paste, so one undo
    // restores the number of paragraphs as well as the text.
    e.editor.undo();
    EXPECT_EQ(e.bound, line + QStringLiteral("\nend"));
    EXPECT_EQ(e.editor.document()->blockCount(), blocksBefore);
}

// Random edits, keys, pastes, undos and redos in long lines: the view's text
// is the file's at every step, and the colors are those of a whole pass.
TEST(HighlightedSyntaxEditor, RandomEditsInLongLinesKeepFileViewAndColorsInStep)
{
    // The last piece is a letter with a combining accent: two units that a caret passes as one
    // character, so that a cut or a delete key can meet such a pair.
    const QStringList pieces = {p(u"x"), p(u"\n"), p(u"\r\n"), p(u"\""), p(u"/*"), p(u"*/"), p(u"{"), p(u"}"),
                                p(u"12"), p(u"true"), p(u" "), p(u"'"), p(u"//"), p(u"e\u0301")};
    const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_A};
    QRandomGenerator random(20261217);
    for (const QString& language : {QStringLiteral("json"), QStringLiteral("javascript"), QStringLiteral("css")}) {
        SCOPED_TRACE(language.toStdString());
        Editor e;
        e.show();
        e.setText(jsonLine(9000) + QStringLiteral("\n// tail\n") + jsonLine(6000), language);
        expectColorsOfAWholePass(e.editor, language);
        for (int step = 0; step < 150; ++step) {
            QTextDocument* document = e.editor.document();
            const int length = document->characterCount() - 1;
            // Often right at a soft break.
            int position = random.bounded(length + 1);
            // Half the time the position moves to the next soft break, either to the start of the
            // paragraph after it or to the end of the one before. If no soft break follows, the
            // random position stays.
            if (random.bounded(2) == 0) {
                QTextBlock block = document->findBlock(position);
                while (block.isValid() && !SoftLineBreak::startsBlock(block))
                    block = block.next();
                if (block.isValid())
                    position = block.position() - int(random.bounded(2));
            }
            // Undo, redo, replacing a selection and pasting each take one draw in seven, and
            // single keys the other three.
            const int operation = int(random.bounded(7));
            SCOPED_TRACE(testing::Message() << "step " << step << " operation " << operation << " at " << position);
            switch (operation) {
            case 0:
                e.editor.undo();
                break;
            case 1:
                e.editor.redo();
                break;
            case 2: {
                QTextCursor cursor(document);
                cursor.setPosition(position);
                cursor.setPosition(std::min(length, position + int(random.bounded(5))), QTextCursor::KeepAnchor);
                cursor.insertText(pieces[random.bounded(int(pieces.size()))]);
                break;
            }
            case 3:
                // One paste in three is a long line that has to be cut itself, and the others are
                // single pieces.
                QGuiApplication::clipboard()->setText(random.bounded(3) == 0 ? jsonLine(5000)
                                                                            : pieces[random.bounded(int(pieces.size()))]);
                e.placeCaret(position);
                e.editor.paste();
                break;
            default:
                e.placeCaret(position);
                QTest::keyClick(&e.editor, keys[random.bounded(int(std::size(keys)))]);
                break;
            }
            QCoreApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(paragraphStarts(e.editor)) << "step " << step;
            if (!e.published.isEmpty()) {
                ASSERT_EQ(e.published.last(), e.editor.fileText()) << "step " << step;
            }
            e.echo();
            ASSERT_NO_FATAL_FAILURE(expectColorsOfAWholePass(e.editor, language)) << "step " << step;
        }
    }
}

// The line start before a deleted first character is where the edit is, not
// past it: lexing must go on to the lines whose colors the edit changed,
// even when only the edited line is painted.
TEST(HighlightedSyntaxEditor, DeletingALinesFirstCharacterReColorsTheLinesAfterIt)
{
    Editor e;
    e.show();
    e.setText(QStringLiteral("[1,\n\"x\",\n2,\n3]"), QStringLiteral("json"));
    expectColorsOfAWholePass(e.editor, QStringLiteral("json"));
    // The caret stands right before the opening quote of "x" on the second line: "[1," takes
    // positions 0 to 2 and the break 3. Without that quote the one after x opens a string instead
    // of closing it.
    e.placeCaret(4);
    QTest::keyClick(&e.editor, Qt::Key_Delete);
    e.echo();
    const QTextBlock edited = e.editor.document()->findBlockByNumber(1);
    // Colors the edited line alone, as a paint of just that line would. The lines after it must
    // still be known to be out of date when the whole pass asks for them.
    e.editor.coloring().colorLines(edited, edited);
    expectColorsOfAWholePass(e.editor, QStringLiteral("json"));
}

TEST(HighlightedSyntaxEditor, FollowsThemeFontAndPane)
{
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    // Adding the editor to the layout makes it a child of the pane, which deletes it. The pane's
    // activity can then reach the editor through its parent.
    auto* editor = new HighlightedSyntaxEditor;
    layout->addWidget(editor);
    pane.resize(400, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    HighlightedSyntaxEditor::Inputs inputs;
    inputs.theme = ThemeManager::Theme::dark;
    inputs.themeColors = ThemeColors::dark();
    // The color of the line numbers is an input of its own and does not follow from the theme
    // colors, so it has to be set along with them.
    inputs.lineNumberColor = ThemeColors::dark().lineNumbers;
    inputs.fontSize = 20;
    editor->apply(inputs);
    EXPECT_EQ(editor->palette().color(QPalette::Base), ThemeColors::dark().editorBackground);
    EXPECT_EQ(editor->palette().color(QPalette::Text), ThemeColors::dark().editorText);
    EXPECT_EQ(editor->palette().color(QPalette::Highlight), ThemeColors::dark().selection);
    EXPECT_EQ(editor->ruler()->gutterColor(), ThemeColors::dark().editorBackground);
    EXPECT_EQ(editor->ruler()->numberColor(), ThemeColors::dark().lineNumbers);
    EXPECT_EQ(editor->font().pointSizeF(), 20);
    EXPECT_EQ(editor->ruler()->numberFont(), editor->font());
    const QFontMetricsF metrics(editor->font());
    // A narrow and a wide letter advance equally only in a fixed-width font, so this checks the
    // font that was really found, not just the one asked for.
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M'))) << "monospaced";

    PaneActivity::setPaneActive(&pane, false);
    EXPECT_FALSE(editor->isVisible());
    PaneActivity::setPaneActive(&pane, true);
    EXPECT_TRUE(editor->isVisible());
}

// A dragged file must be left unaccepted so that a widget further out can take it, while dragged
// text is still the editor's to accept.
TEST(HighlightedSyntaxEditor, LeavesFileDropsToTheWindow)
{
    Editor e;
    e.show();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    // The event only points to the MIME data and does not own it, so the data is declared first
    // and outlives the event.
    QDragEnterEvent fileDrag(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // A scroll area receives its drag events at the viewport, not at the widget itself.
    QApplication::sendEvent(e.editor.viewport(), &fileDrag);
    EXPECT_FALSE(fileDrag.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent textDrag(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e.editor.viewport(), &textDrag);
    EXPECT_TRUE(textDrag.isAccepted());
}

}

namespace qm {

namespace {

// JSON records, one a line, with CR LF, CR and LF breaks and one line long
// enough to be cut for the view in the middle.
QString manyLinedText(int lines)
{
    // The breaks go round by i % 3: CR LF, LF, CR. Each record begins with spaces, so a lone CR is
    // never followed by an LF that would turn the two into one break. The text ends with a break
    // and so has one line more than records, and its first break is the CR LF that tests further
    // down expect from Return.
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("  {\"id\": %1, \"name\": \"item %1\"},").arg(i);
        // The middle record gets three times the longest paragraph on top of its own text, so it
        // takes at least four paragraphs and three soft breaks.
        if (i == lines / 2)
            text += QString(3 * HighlightedSyntaxEditor::longestViewLine, QLatin1Char('x'));
        text += i % 3 == 0 ? QStringLiteral("\r\n") : i % 3 == 1 ? QStringLiteral("\n") : QStringLiteral("\r");
    }
    return text;
}

}

// A text with more paragraphs than the limit is filled in while events are handled. Until that
// ends the view holds only its start, while the line count already describes the whole text.
TEST(HighlightedSyntaxEditor, AManyLinedTextShowsItsStartReadOnlyThenAllOfIt)
{
    Editor e;
    e.show();
    const QString text = manyLinedText(int(HighlightedSyntaxEditor::mostParagraphsFilledAtOnce) + 5000);
    e.setText(text, QStringLiteral("json"));
    HighlightedSyntaxEditor& editor = e.editor;
    ASSERT_TRUE(editor.isFilling());
    EXPECT_TRUE(editor.isReadOnly()) << "the start of a text is not the text to edit";
    EXPECT_LT(editor.document()->blockCount(), 10000);
    EXPECT_EQ(editor.lineCount(), LineEndingMap(text).lineCount()) << "the gutter is as wide as for the whole text";
    // Painting and scrolling to the end of what is there must work while most of the text is still
    // absent, and must not end the fill.
    editor.viewport()->repaint();
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    editor.viewport()->repaint();
    // A modifier alone, as the first half of a shortcut, leaves the fill be.
    QTest::keyPress(&editor, Qt::Key_Control);
    QTest::keyRelease(&editor, Qt::Key_Control);
    EXPECT_TRUE(editor.isFilling());

    bool finished = false;
    QObject::connect(&editor, &HighlightedSyntaxEditor::fillFinished, [&] { finished = true; });
    // The wait handles events, and that is what lets the fill go on. The limit is a minute, given
    // in milliseconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isFilling(); }, 60000));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_TRUE(e.published.isEmpty());
    // Compared inside EXPECT_TRUE so that a failure does not print two very large texts.
    EXPECT_TRUE(editor.fileText() == text);
    paragraphStarts(editor);
    // Paragraphs less lines leaves the soft breaks, whose number is worked out separately from the
    // text and the longest paragraph allowed.
    EXPECT_EQ(editor.document()->blockCount() - editor.lineCount(),
              qsizetype(LineEndingMap(text, HighlightedSyntaxEditor::longestViewLine).softBreaks().size()))
        << "the long line's soft breaks";
    editor.coloring().finishLexing();
    expectColorsOfAWholePass(editor, QStringLiteral("json"));
}

// A key or a paste cannot act on a text that is only partly there, so it first completes the fill
// and then acts. Keys must neither be lost nor change order on the way.
TEST(HighlightedSyntaxEditor, WhatIsTypedOrPastedWhileFillingActsAtOnceOnTheWholeText)
{
    Editor e;
    e.show();
    const QString text = manyLinedText(int(HighlightedSyntaxEditor::mostParagraphsFilledAtOnce) + 5000);
    e.setText(text, QStringLiteral("json"));
    ASSERT_TRUE(e.editor.isFilling());
    QTest::keyClicks(&e.editor, QStringLiteral("ab"));
    EXPECT_FALSE(e.editor.isFilling());
    QTest::keyClick(&e.editor, Qt::Key_Return);
    EXPECT_TRUE(e.editor.fileText() == QStringLiteral("ab\r\n") + text)
        << "the keys act in order at the caret: " << e.editor.fileText().view().left(40).toString().toStdString();
    EXPECT_TRUE(e.bound == e.editor.fileText());
    // Undoes only the Return, leaving "ab". The fill must not be an undo step, or going back
    // further could take away part of the file.
    QTest::keyClick(&e.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(e.editor.fileText() == QStringLiteral("ab") + text)
        << "typing is undone, the fill is not: " << e.editor.fileText().view().left(40).toString().toStdString();

    // Keys typed just before another text comes stay in the text they were typed into.
    e.setText(text);
    ASSERT_TRUE(e.editor.isFilling());
    // The caret is kept in range from one text to the next, so it is still where the earlier
    // typing left it and has to be put back at the start.
    e.placeCaret(0);
    // Cleared so that the count below covers just the two keys typed into this text.
    e.published.clear();
    QTest::keyClicks(&e.editor, QStringLiteral("zz"));
    e.setText(QStringLiteral("other"));
    ASSERT_EQ(e.published.size(), 2);
    EXPECT_TRUE(e.published.last() == QStringLiteral("zz") + text);
    EXPECT_EQ(e.editor.fileText(), QStringLiteral("other"));

    // A paste, as the Edit menu asks the focused widget.
    e.setText(text);
    ASSERT_TRUE(e.editor.isFilling());
    e.placeCaret(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted "));
    // Calling by name finds the method through the meta-object, so it has to be a slot or
    // otherwise invokable there. If it were not, nothing would be pasted and the comparison below
    // would fail.
    QMetaObject::invokeMethod(&e.editor, "paste");
    EXPECT_TRUE(e.editor.fileText() == QStringLiteral("pasted ") + text);
}

TEST(HighlightedSyntaxEditor, AnotherTextTakesTheViewAndACaretPutWhileFillingStaysPut)
{
    Editor e;
    e.show();
    e.setText(manyLinedText(int(HighlightedSyntaxEditor::mostParagraphsFilledAtOnce) + 5000));
    ASSERT_TRUE(e.editor.isFilling());

    QTextCursor caret(e.editor.document());
    caret.movePosition(QTextCursor::End);
    // The end of the part shown so far, which is somewhere inside the whole text. Once the fill
    // completes, the same position must still be the same place and not the new end.
    const int shownEnd = caret.position();
    e.editor.setTextCursor(caret);
    QTest::keyClicks(&e.editor, QStringLiteral("xy"));
    EXPECT_FALSE(e.editor.isFilling());
    EXPECT_EQ(e.editor.textCursor().position(), shownEnd + 2)
        << "a caret put after what was shown stays where it was put, and the keys typed act there";
    // The paragraph begins with the typed keys, so the part shown ended right after a line break.
    EXPECT_TRUE(e.editor.textCursor().block().text().startsWith(QStringLiteral("xy")));
    EXPECT_TRUE(e.editor.fileText().view().startsWith(QStringLiteral("  {\"id\": 0")));
    EXPECT_EQ(e.published.size(), 2);

    e.setText(QStringLiteral("short\ntext"));
    EXPECT_FALSE(e.editor.isFilling());
    EXPECT_FALSE(e.editor.isReadOnly());
    EXPECT_EQ(e.editor.document()->toPlainText(), QStringLiteral("short\ntext"));
    EXPECT_EQ(e.editor.fileText(), QStringLiteral("short\ntext"));

    // A text replaced while filling is not filled in any further.
    e.setText(manyLinedText(int(HighlightedSyntaxEditor::mostParagraphsFilledAtOnce) + 5000));
    ASSERT_TRUE(e.editor.isFilling());
    e.setText(QStringLiteral("other"));
    // Gives a fill step still waiting for the replaced text the chance to run. It must add nothing
    // to the new text.
    QCoreApplication::processEvents();
    EXPECT_EQ(e.editor.fileText(), QStringLiteral("other"));
    EXPECT_EQ(e.editor.document()->toPlainText(), QStringLiteral("other"));
    EXPECT_FALSE(e.editor.isReadOnly());
}

// A many-lined text is not cleared for the next one: the next goes into a
// fresh document set up as the one before, which edits, colors and line
// numbers follow, while the old one is let go of a stretch at a time.
TEST(HighlightedSyntaxEditor, TheNextTextAfterAManyLinedOneTakesAFreshDocumentThatEditsFollow)
{
    Editor e;
    e.show();
    e.setText(manyLinedText(int(HighlightedSyntaxEditor::mostParagraphsFilledAtOnce) + 5000), QStringLiteral("json"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.editor.isFilling(); }, 60000));
    // The pointer turns null when the document is deleted, so the test can watch its end without
    // keeping it alive. The settings are copied now because they are compared after the editor has
    // moved on.
    const QPointer<QTextDocument> first = e.editor.document();
    const QTextOption option = first->defaultTextOption();
    const QFont font = first->defaultFont();
    const qreal margin = first->documentMargin();

    const QString next = QStringLiteral("{\"a\": 1,\r\n \"b\": \"two\"}\n");
    e.setText(next, QStringLiteral("json"));
    HighlightedSyntaxEditor& editor = e.editor;
    QTextDocument* document = editor.document();
    ASSERT_NE(document, first.data());
    ASSERT_FALSE(first.isNull());
    // The old document still exists right after the change, but now belongs to the application's
    // retirement object and no longer to the editor.
    EXPECT_EQ(first->parent(), &TextDocumentRetirement::ofApplication());
    EXPECT_TRUE(qobject_cast<WrappedPlainTextLayout*>(document->documentLayout()));
    EXPECT_EQ(document->defaultTextOption().tabStopDistance(), option.tabStopDistance());
    EXPECT_EQ(document->defaultTextOption().wrapMode(), option.wrapMode());
    EXPECT_EQ(document->defaultFont(), font);
    EXPECT_EQ(document->documentMargin(), margin);
    EXPECT_FALSE(editor.isReadOnly());
    // The undo history starts empty with the new document, so no undo can lead back into the text
    // before it.
    EXPECT_FALSE(document->isUndoAvailable());
    EXPECT_EQ(editor.lineCount(), 3);
    editor.coloring().finishLexing();
    expectColorsOfAWholePass(editor, QStringLiteral("json"));

    // A new line after the first: typed, pasted, undone.
    QTextCursor caret(document);
    // The offset found in the file, 8, is also the view position, because no break comes before
    // it.
    caret.setPosition(int(QStringView(next).indexOf(QLatin1Char('\r'))));
    editor.setTextCursor(caret);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral(" \"c\": "));
    QGuiApplication::clipboard()->setText(QStringLiteral("\"three\","));
    QMetaObject::invokeMethod(&editor, "paste");
    // The new line gets the file's CR LF and no indent beyond the one space typed. The pasted
    // value stands on the same line as the typed key.
    const QString edited = QStringLiteral("{\"a\": 1,\r\n \"c\": \"three\",\r\n \"b\": \"two\"}\n");
    EXPECT_TRUE(editor.fileText() == edited) << editor.fileText().toString().toStdString();
    EXPECT_TRUE(e.bound == edited);
    EXPECT_EQ(editor.lineCount(), 4);
    EXPECT_EQ(editor.lineNumber(document->lastBlock()), 4);
    editor.coloring().finishLexing();
    expectColorsOfAWholePass(editor, QStringLiteral("json"));
    // How many steps the typing and the paste make is left open. The limit of ten keeps a history
    // that never runs out from hanging the test.
    for (int undos = 0; undos < 10 && document->isUndoAvailable(); ++undos)
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor.fileText() == next) << "undo goes back to the new text, no further";
    EXPECT_EQ(editor.lineCount(), 3);
    // The old document is deleted bit by bit while events are handled, so its end has to be waited
    // for.
    ASSERT_EVENTUALLY(first.isNull());
}

TEST(HighlightedSyntaxEditor, SelectAllWhileFillingSelectsAllOfTheText)
{
    Editor e;
    e.show();
    const QString text = manyLinedText(int(HighlightedSyntaxEditor::mostParagraphsFilledAtOnce) + 5000);
    e.setText(text);
    ASSERT_TRUE(e.editor.isFilling());

    // As the Edit menu asks the focused widget.
    QMetaObject::invokeMethod(&e.editor, "selectAll");
    // Selecting only the part shown so far would leave the rest out of a copy or a deletion that
    // follows, so the request completes the fill first.
    EXPECT_FALSE(e.editor.isFilling());
    const QTextCursor selection = e.editor.textCursor();
    EXPECT_EQ(selection.selectionStart(), 0);
    EXPECT_EQ(selection.selectionEnd(), e.editor.document()->characterCount() - 1);
}

}
