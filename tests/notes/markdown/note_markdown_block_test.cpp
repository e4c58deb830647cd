/*
 * Parses short Markdown notes into a flat list of blocks and compares the kinds, texts, ids and
 * source lines that come back. A table of rows runs through one helper that parses a row's text
 * and checks the result block by block. Further tests cover very long dividers, the blank line
 * next to a quote, the note line a block starts on, and blocks read after the note's text is gone.
 */
#include "notes/markdown/note_markdown_block.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

using Kind = NoteMarkdownBlock::Kind;
using Case = Kind::Case;

struct Expected {
    Kind kind;
    const char16_t* text;
};

// The count is asserted before the loop because the loop indexes the parsed list by the expected
// size. A failed assertion returns from this helper alone, so the caller goes on to its next row.
// Ids must equal list positions, starting at 0.
void expectBlocks(const char16_t* markdown, const std::vector<Expected>& expected, const char* name)
{
    const QList<NoteMarkdownBlock> blocks = NoteMarkdownBlock::parse(QString::fromUtf16(markdown));
    ASSERT_EQ(std::size_t(blocks.size()), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(blocks[qsizetype(i)].id, int(i)) << name;
        EXPECT_TRUE(blocks[qsizetype(i)].kind == expected[i].kind) << name << " block " << i;
        EXPECT_EQ(blocks[qsizetype(i)].text, QString::fromUtf16(expected[i].text))
            << name << " block " << i << ": " << blocks[qsizetype(i)].text.toStdString();
    }
}

const Kind paragraph = Kind::of(Case::paragraph);
const Kind blank = Kind::of(Case::blankLine);
const Kind divider = Kind::of(Case::divider);
const Kind quote = Kind::of(Case::quote);
const Kind code = Kind::of(Case::code);

}

TEST(NoteMarkdownBlock, SplitsLinesIntoBlocks)
{
    struct Row {
        const char* name;
        const char16_t* markdown;
        std::vector<Expected> blocks;
    };
    // List levels in these rows equal the number of leading characters halved and rounded down:
    // four spaces give 2, three give 1, and a lone tab counts as one character and gives 0. Item
    // numbers stay text, which is how 007 keeps its zeros. A line that fails a heading or item
    // rule becomes a paragraph with its markers still in the text.
    const Row rows[] = {
        {"empty text", u"", {{blank, u""}}},
        {"paragraph lines join", u"a\nb\n\nc", {{paragraph, u"a\nb"}, {blank, u""}, {paragraph, u"c"}}},
        {"trailing newline gives a last blank line", u"a\n", {{paragraph, u"a"}, {blank, u""}}},
        {"no setext headings", u"Title\r\n---", {{paragraph, u"Title"}, {divider, u""}}},
        {"lone carriage returns", u"a\rb", {{paragraph, u"a\nb"}}},
        {"seven hashes", u"####### seven", {{paragraph, u"####### seven"}}},
        {"closing hashes dropped", u"# Title ##", {{Kind::heading(1), u"Title"}}},
        {"level six", u"###### six", {{Kind::heading(6), u"six"}}},
        {"no space after hash", u"#Title", {{paragraph, u"#Title"}}},
        {"indented heading", u"   ## Two  ", {{Kind::heading(2), u"Two"}}},
        {"hash inside heading kept", u"# C# rocks", {{Kind::heading(1), u"C# rocks"}}},
        {"spaced stars are a divider", u"* * *", {{divider, u""}}},
        {"underscores", u"___", {{divider, u""}}},
        {"mixed markers are not a divider", u"-*-", {{paragraph, u"-*-"}}},
        {"checked", u"- [x] done", {{Kind::checklistItem(0, true, u"-"_qs), u"done"}}},
        {"capital X", u"+ [X] done", {{Kind::checklistItem(0, true, u"+"_qs), u"done"}}},
        {"unchecked, no text", u"* [ ]", {{Kind::checklistItem(0, false, u"*"_qs), u""}}},
        {"no space after marker", u"-[ ] x", {{paragraph, u"-[ ] x"}}},
        {"indent of four spaces", u"    - item", {{Kind::unorderedItem(2, u"-"_qs), u"item"}}},
        {"indent of three", u"   + item", {{Kind::unorderedItem(1, u"+"_qs), u"item"}}},
        {"tab is one character", u"\t- item", {{Kind::unorderedItem(0, u"-"_qs), u"item"}}},
        {"bullet needs text", u"- ", {{paragraph, u"-"}}},
        {"parenthesis number", u"3) three", {{Kind::orderedItem(0, u"3"_qs), u"three"}}},
        {"leading zeros kept", u"007. x", {{Kind::orderedItem(0, u"007"_qs), u"x"}}},
        {"arabic-indic digits", u"\u0663. x", {{Kind::orderedItem(0, QString::fromUtf16(u"\u0663")), u"x"}}},
        {"fenced code drops the language", u"```lang\nx = 1\n```", {{code, u"x = 1"}}},
        {"tilde does not close backticks", u"```\na\n~~~\nb", {{code, u"a\n~~~\nb"}}},
        {"unclosed fence takes the rest", u"x\n~~~\n  keep\n\n# not", {{paragraph, u"x"}, {code, u"  keep\n\n# not"}}},
        {"empty unclosed fence", u"```", {{code, u""}}},
        {"paragraph lines are trimmed", u"  a  \n\tb", {{paragraph, u"a\nb"}}},
        {"quotes are single lines", u"> one\n> two\n>", {{quote, u"one"}, {quote, u"two"}, {quote, u""}}},
        {"quote keeps extra spaces", u">  x", {{quote, u" x"}}},
        {"list ends a paragraph", u"text\n- item", {{paragraph, u"text"}, {Kind::unorderedItem(0, u"-"_qs), u"item"}}},
        {"whitespace-only line is blank", u"a\n \t\nb", {{paragraph, u"a"}, {blank, u""}, {paragraph, u"b"}}},
        {"closing fence may carry text", u"```\na\n```trailing\nb", {{code, u"a"}, {paragraph, u"b"}}},
        {"a closing run needs a space before it", u"# a#", {{Kind::heading(1), u"a#"}}},
        {"a heading of hashes only", u"# #", {{Kind::heading(1), u"#"}}},
        {"a line separator keeps a heading plain", u"# a\u2028b", {{paragraph, u"# a\u2028b"}}},
        {"a line separator keeps an item plain", u"- a\u2029", {{paragraph, u"- a\u2029"}}},
        {"a broken surrogate pair keeps an item plain", u"- a\xD800", {{paragraph, u"- a\xD800"}}},
        {"a broken surrogate pair keeps a checklist item plain", u"- [x] a\xDC00", {{paragraph, u"- [x] a\xDC00"}}},
        {"digits of other scripts number an item", u"\U0001D7D8. x", {{Kind::orderedItem(0, QString::fromUtf16(u"\U0001D7D8")), u"x"}}},
    };
    for (const Row& row : rows)
        expectBlocks(row.markdown, row.blocks, row.name);
}

TEST(NoteMarkdownBlock, ADividerOfAnyLengthIsADivider)
{
    // The last mark includes a space, so that line has 200,000 characters and ends in a space.
    // Matching that recurses per character would run out of stack at such lengths.
    for (const QString& mark : {QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("_"), QStringLiteral("- ")}) {
        const QList<NoteMarkdownBlock> blocks = NoteMarkdownBlock::parse(mark.repeated(100'000));
        ASSERT_EQ(blocks.size(), 1) << mark.toStdString();
        EXPECT_TRUE(blocks.front().kind == divider) << mark.toStdString();
    }
}

TEST(NoteMarkdownBlock, FindsTheBlankLineRightAfterAQuote)
{
    // The blocks are the quote at 0, the blank line at 1 and the paragraph at 2.
    const QList<NoteMarkdownBlock> once = NoteMarkdownBlock::parse(QStringLiteral("> q\n\nx"));
    EXPECT_FALSE(NoteMarkdownBlock::isBlankLineAfterQuote(0, once));
    EXPECT_TRUE(NoteMarkdownBlock::isBlankLineAfterQuote(1, once));
    EXPECT_FALSE(NoteMarkdownBlock::isBlankLineAfterQuote(2, once));

    // Here the blocks are quote, blank, blank, paragraph. Index 2 is blank too, but it follows
    // another blank line and not the quote, so it does not count.
    const QList<NoteMarkdownBlock> twice = NoteMarkdownBlock::parse(QStringLiteral("> q\n\n\nx"));
    EXPECT_TRUE(NoteMarkdownBlock::isBlankLineAfterQuote(1, twice));
    EXPECT_FALSE(NoteMarkdownBlock::isBlankLineAfterQuote(2, twice));

    // An empty note parses to a single blank block at index 0. It has no predecessor, so the
    // answer must be false without looking at index -1.
    EXPECT_FALSE(NoteMarkdownBlock::isBlankLineAfterQuote(0, NoteMarkdownBlock::parse(QString())));
}

TEST(NoteMarkdownBlock, BlocksKnowTheLineTheyStartOn)
{
    // Lines: 0 "# T", 1 "a", 2 "b", 3 fence, 4 "x", 5 "", 6 fence, 7 "- [ ] t", 8 fence, 9 "open"
    const QString markdown = QStringLiteral("# T\r\na\rb\n```c\r\nx\n\n```\n- [ ] t\r~~~\nopen");
    QList<int> lines;
    for (const NoteMarkdownBlock& block : NoteMarkdownBlock::parse(markdown))
        lines.append(block.sourceLine);
    EXPECT_EQ(lines, (QList<int>{0, 1, 4, 7, 9}));
}

// Blocks handed out as a list hold their own text: the note's text, and the
// copy made to even out its line endings, may be gone while they are read.
TEST(NoteMarkdownBlock, ListedBlocksOutliveTheNoteText)
{
    QList<NoteMarkdownBlock> blocks;
    // The CR LF round goes through the copy with evened-out line endings; the LF round has nothing
    // to even out.
    for (const QString& lineEnd : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        {
            QString note = QStringList{u"# Title"_qs, u"- item"_qs, u"> quote"_qs, u"one line"_qs, u""_qs, u"two"_qs,
                                       u"lines"_qs, u"```"_qs, u"code"_qs, u"```"_qs}
                               .join(lineEnd);
            blocks = NoteMarkdownBlock::parse(note);
            // QString is implicitly shared: if a block shares this buffer, fill detaches the note
            // first and the block keeps its text. A block that merely points into the buffer would
            // now read hash signs.
            note.fill(u'#');
        }
        // Reuse the freed memory so a text still pointing into it reads otherwise.
        const QString overwrite(4096, u'#');
        QStringList texts;
        for (const NoteMarkdownBlock& block : blocks)
            texts.append(block.text);
        // Ten lines give seven blocks: the fences vanish, and the two paragraph lines join with a
        // plain line feed in the CR LF round too.
        EXPECT_EQ(texts, (QStringList{u"Title"_qs, u"item"_qs, u"quote"_qs, u"one line"_qs, QString(), u"two\nlines"_qs,
                                      u"code"_qs}))
            << overwrite.size();
    }
}

}
