/*
 * Checks how a rendered note is written into a QTextDocument, read back, and brought up to date
 * after an edit. The tests take Markdown through the renderer to an attributed string, write that
 * into a document, and then look at margins and character formats or read the document back. The
 * replacement tests compute the change between two renderings, apply it to a document holding the
 * old one, and compare with a fresh write of the new one. Long lines are cut into several blocks,
 * so later tests also check that text and document positions map onto each other.
 */
#include "notes/markdown/note_markdown_converter.h"
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace qm {

namespace {

// One note with many kinds of line: heading, nested checklist items, numbered item, quote, fenced
// code with an empty line inside, rule and font-size span. The U+2028 near the end is a line
// separator within a paragraph, so it must not start a new block. The first random replacement
// test starts from this text as well.
const QString note = QStringLiteral(
    "# Title\n"
    "Text with **bold**, *italic*, [a link](https://a.b) and <u>underline</u> ~~gone~~.\n"
    "\n"
    "- [ ] first\n"
    "  - [x] second\n"
    "3. numbered\n"
    "> quoted\n"
    "\n"
    "```\n"
    "code line\n"
    "\n"
    "after a blank line in code\n"
    "```\n"
    "---\n"
    "<span style='font-size: 20px'>sized</span> \u2028 separator\n");

// One random edit: a removal of up to `longestRemoval` units, or one of `pieces` inserted.
QString randomlyEdited(const QString& markdown, const QStringList& pieces, int longestRemoval, QRandomGenerator& random)
{
    QString edited = markdown;
    // The upper bound of bounded() is exclusive, so the added one lets the position equal the
    // length, which makes the insertion an append.
    const qsizetype at = random.bounded(int(edited.size()) + 1);
    // About one edit in three removes text. At the very end there is nothing to remove, so that
    // position falls through to an insertion. QString::remove stops at the end of the string when
    // the count reaches past it.
    if (random.bounded(3) == 0 && at < edited.size())
        edited.remove(at, random.bounded(1, longestRemoval));
    else
        edited.insert(at, pieces[random.bounded(int(pieces.size()))]);
    return edited;
}

}

TEST(NoteRichTextDocument, ADocumentGivesBackWhatWasWritten)
{
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(note, Qt::darkGray);
    QTextDocument document;
    NoteRichTextDocument::write(rendered, document);
    // toRawText keeps U+2028 as it is and marks block ends with U+2029. toPlainText would turn
    // both into line feeds and hide a line separator that had become a block end.
    EXPECT_EQ(document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), rendered.string());

    const NoteAttributedString back = NoteRichTextDocument::read(document);
    EXPECT_EQ(back.string(), rendered.string());
    // Comparing the run counts first makes a failure print both sizes, while the comparison below
    // can only say that something differs.
    ASSERT_EQ(back.runs().size(), rendered.runs().size());
    EXPECT_TRUE(back == rendered);

    // The blank line inside the code block stays code, so the block is written back whole.
    const QString written = NoteMarkdownConverter::markdown(back);
    EXPECT_TRUE(written.contains(QStringLiteral("```\ncode line\n\nafter a blank line in code\n```\n")))
        << written.toStdString();
    // A line separator inside a paragraph stays where it was; only the font-size span is not written back.
    EXPECT_TRUE(written.endsWith(QString::fromUtf16(u"\n---\nsized \u2028 separator\n"))) << written.toStdString();
}

TEST(NoteRichTextDocument, QuoteLinesAreIndentedAndLinksAreAnchors)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("x\n> q\n[a](b)"), Qt::black), document);
    EXPECT_EQ(document.findBlockByNumber(0).blockFormat().leftMargin(), 0);
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().leftMargin(), NoteMarkdownRenderer::quoteIndent);

    // QTextCursor::charFormat describes the character before the cursor, so the cursor has to step
    // over the link's first character before its format can be read.
    QTextCursor cursor(document.findBlockByNumber(2));
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(cursor.charFormat().isAnchor());
    EXPECT_EQ(cursor.charFormat().anchorHref(), QStringLiteral("b"));
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 16);
}

TEST(NoteRichTextDocument, EveryQuoteLineAndOnlyThoseIsIndented)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("> a\n> b\n\nc\n> d\n- e\n> f"), Qt::black),
        document);
    // The entries stand for the rendered lines a, b, the empty line, c, d, e and f. The empty line
    // after a quote and the list item between two quotes have no indent, so a margin must not
    // carry over into the next block.
    const bool indented[] = {true, true, false, false, true, false, true};
    // The loop runs over the document's blocks and uses their numbers as array indexes, so the
    // counts have to agree before it starts.
    ASSERT_EQ(document.blockCount(), int(std::size(indented)));
    for (int line = 0; line < document.blockCount(); ++line) {
        EXPECT_EQ(document.findBlockByNumber(line).blockFormat().leftMargin(),
                  indented[line] ? NoteMarkdownRenderer::quoteIndent : 0)
            << "line " << line;
    }
}

TEST(NoteRichTextDocument, ALineChangedInPlaceIsWrittenBackWithItsNewState)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("- [ ] a\n    + [ ] b\n"), Qt::black), document);

    // What the preview does on a tick: the line's checked state and its box glyph.
    const QTextBlock line = document.findBlockByNumber(1);
    QTextCursor cursor(line);
    // A block's length counts its closing separator, so one less ends the selection after the last
    // visible character and leaves the separator's format alone.
    cursor.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
    QTextCharFormat checked;
    checked.setProperty(NoteRichTextDocument::checklistCheckedProperty, true);
    // Merging changes just the one property that is set, so fonts and the line's other attributes
    // survive.
    cursor.mergeCharFormat(checked);
    const int box = line.text().indexOf(QChar(0x2610));
    ASSERT_GE(box, 0);
    QTextCursor glyph(line);
    glyph.setPosition(line.position() + box);
    glyph.setPosition(line.position() + box + 1, QTextCursor::KeepAnchor);
    // Taken after the merge and with the cursor just past the box, this is the box's own format
    // with the checked state already in it. Handing it to insertText keeps the new glyph's
    // attributes in line with the rest of the item.
    const QTextCharFormat boxFormat = glyph.charFormat();
    glyph.insertText(QString(QChar(0x2611)), boxFormat);

    // The second item alone becomes checked, and its four-space indent and plus marker come back
    // as they were.
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteRichTextDocument::read(document)),
              QStringLiteral("- [ ] a\n    + [x] b\n"));
}

namespace {

// What a reader sees of a document: its text, its attributes and each line's indent.
struct Shown {
    NoteAttributedString string;
    // Left margins in block order. A line cut into pieces contributes one entry per piece.
    QList<qreal> indents;

    static Shown of(const QTextDocument& document)
    {
        Shown shown{NoteRichTextDocument::read(document), {}};
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            shown.indents.append(block.blockFormat().leftMargin());
        return shown;
    }
};

}

TEST(NoteRichTextDocument, ReplacingTheChangedLinesMatchesAFreshWrite)
{
    // Edits that change block kinds: fences, quotes, items, headings, line breaks.
    const QStringList pieces = {QStringLiteral("\n"), QStringLiteral("```\n"), QStringLiteral("> "),
                                QStringLiteral("- [ ] "), QStringLiteral("**"), QStringLiteral("# "),
                                QStringLiteral("x"), QStringLiteral("\n\n"), QStringLiteral("---\n")};
    // A fixed seed repeats the same edits on every run, so the step number in a failure message is
    // enough to find the case again.
    QRandomGenerator random(14);
    QString markdown = note;
    for (int step = 0; step < 300; ++step) {
        const QString edited = randomlyEdited(markdown, pieces, 12, random);

        const NoteAttributedString before = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
        const NoteAttributedString after = NoteMarkdownRenderer::renderAttributedString(edited, Qt::black);
        QTextDocument document;
        // Rebuilding the document from the old rendering in each round keeps an error in one
        // replacement from being carried into the next. The scale has to be the same here, in the
        // replacement and in the fresh write, or fonts and margins would differ for that reason
        // alone.
        NoteRichTextDocument::write(before, document, 1.5);
        const std::optional<NoteRenderingChange> change = NoteRenderingChange::between(before, after);
        // An edit can leave the rendering as it was. Then there is no change to apply, and the two
        // strings have to be equal.
        if (change)
            NoteRichTextDocument::replace(document, after, *change, 1.5);
        else
            ASSERT_TRUE(before == after) << "step " << step;

        QTextDocument fresh;
        NoteRichTextDocument::write(after, fresh, 1.5);
        const Shown replaced = Shown::of(document);
        const Shown written = Shown::of(fresh);
        ASSERT_TRUE(replaced.string == written.string) << "step " << step << ": " << edited.toStdString();
        ASSERT_EQ(replaced.indents, written.indents) << "step " << step << ": " << edited.toStdString();
        // The edited text is the next round's input, so the edits pile up and block kinds meet in
        // combinations that a single edit to the note would not reach.
        markdown = edited;
    }
}

TEST(NoteRichTextDocument, OnlyTheLinesThatDifferAreReplaced)
{
    const auto render = [](const char* markdown) {
        return NoteMarkdownRenderer::renderAttributedString(QString::fromUtf8(markdown), Qt::black);
    };
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        NoteRenderingChange change; // in the rendered text
    };
    // Ranges are half open and cover whole lines. In the first case "bc" runs from 2 to 4 and
    // "bxc" from 2 to 5, although a single letter was added. In the second the old range 2 to 3 is
    // the line c, and the new range 2 to 5 is b, a line feed and c. Changed emphasis leaves the
    // rendered text alone, so both ends are 3.
    const Case cases[] = {
        {"a word in the middle line", "a\nbc\nd", "a\nbxc\nd", {2, 4, 5}},
        {"a line added", "a\nc", "a\nb\nc", {2, 3, 5}},
        {"the last line emptied", "a\n\nb", "a\n\n", {3, 4, 3}},
        // Inside a paragraph the line feed is the paragraph's; a line feed between blocks is plain.
        {"a paragraph split in two blocks", "a\nb", "a\n", {0, 3, 2}},
        {"emphasis changes attributes only", "a\n*b*\nc", "a\n**b**\nc", {2, 3, 3}},
        {"an empty note filled", "", "x", {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::optional<NoteRenderingChange> change = NoteRenderingChange::between(render(c.before), render(c.after));
        // The optional is dereferenced below, so a case without a change has to end the test here.
        ASSERT_TRUE(change.has_value()) << c.name;
        EXPECT_EQ(*change, c.change) << c.name << ": " << change->start << " " << change->oldEnd << " " << change->newEnd;
    }
    // Equal renderings give no change at all rather than an empty range, which is what the
    // replacement tests rely on when they test the optional.
    EXPECT_FALSE(NoteRenderingChange::between(render("same\n- [ ] x"), render("same\n- [ ] x")));
}

TEST(NoteRichTextDocument, ScaledFontsAndIndents)
{
    QTextDocument document;
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(QStringLiteral("> q\n# T"), Qt::black),
                                document, 2);
    // The factor passed to the write applies to margins as well as to fonts, so a quote keeps its
    // proportion to the text.
    EXPECT_EQ(document.firstBlock().blockFormat().leftMargin(), 2 * NoteMarkdownRenderer::quoteIndent);
    QTextCursor heading(document.lastBlock());
    heading.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(heading.charFormat().fontPointSize(), 60);
}

TEST(NoteRichTextDocument, AttributesAtAPosition)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("- [x] a\n```\nc\n```"), Qt::black), document);
    // "☑  a" then "c": the box, the item's end, the code line.
    EXPECT_EQ(NoteRichTextDocument::attributesAt(document, 0).checklistChecked, std::optional<bool>(true));
    // The box and the two spaces after it take positions 0 to 2, which makes a prefix of 3. The
    // letter a is at 3, the line feed at 4 and the code line's c at 5.
    EXPECT_EQ(NoteRichTextDocument::attributesAt(document, 0).visiblePrefixLength, std::optional<int>(3));
    EXPECT_FALSE(NoteRichTextDocument::attributesAt(document, 4).checklistChecked.has_value()) << "a line feed";
    EXPECT_EQ(NoteRichTextDocument::attributesAt(document, 5).paragraphKind, QStringLiteral("code"));
    // The text is 6 units long, so position 6 is one past the last character. Asking there is
    // allowed and gives a null paragraph kind.
    EXPECT_TRUE(NoteRichTextDocument::attributesAt(document, 6).paragraphKind.isNull()) << "after the last line";
}

}

namespace qm {

namespace {

// A note with lines far longer than the view lays out in one piece: a run
// without a break, a quoted one, a long checklist item, with emoji (surrogate
// pairs) and styled runs across the places where they are cut.
QString noteWithLongLines()
{
    // Lengths count UTF-16 units: the quoted word with its emoji takes 8, so 1500 repeats make
    // 12000. The emoji is two of those units, so a position counted in units can fall between its
    // halves. The checklist item alternates bold and plain text, which puts many run boundaries
    // into one line.
    return QStringLiteral("# Long lines\n") + QStringLiteral("*").repeated(9000) + QStringLiteral("\n\n> ")
        + QStringLiteral("quoted\U0001F600").repeated(1500) + QStringLiteral("\n\n- [ ] ")
        + QStringLiteral("**bold**&amp;").repeated(900) + QStringLiteral("\n- [x] short\n\nend");
}

int longestBlock(const QTextDocument& document)
{
    int longest = 0;
    // QTextBlock::length includes the block's separator, which is not part of the line and is
    // taken off here.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

}

TEST(NoteRichTextDocument, LongLinesAreShownInPiecesAndReadBackWhole)
{
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(noteWithLongLines(), Qt::black);
    QTextDocument document;
    NoteRichTextDocument::write(rendered, document, 1.5);
    EXPECT_LE(longestBlock(document), RenderedLineCuts::longestLine);
    QTextDocument unscaled;
    NoteRichTextDocument::write(rendered, unscaled);
    // Without cuts a document has one block more than the text has line feeds. Exceeding that
    // count by more than 4 means that at least four extra blocks came from cutting long lines.
    EXPECT_GT(document.blockCount(), rendered.string().count(QLatin1Char('\n')) + 4);
    EXPECT_TRUE(NoteRichTextDocument::read(unscaled) == rendered);

    // Every piece of the quote keeps its indent; positions map between the text and the document.
    const RenderedLineCuts cuts(rendered.string());
    const QString& text = rendered.string();
    const QString shown = document.toRawText();
    for (qsizetype position = 0; position < text.size(); position += 97) {
        // A cut adds a separator to the document that the text does not have, so a position behind
        // two cuts lies two units further on in the document. Mapping back has to take those two
        // off again.
        const qsizetype inDocument = cuts.documentPosition(position);
        ASSERT_EQ(shown[inDocument], text[position] == u'\n' ? QChar::ParagraphSeparator : text[position])
            << position;
        ASSERT_EQ(cuts.textPosition(inDocument), position);
    }
    const qsizetype quote = text.indexOf(QStringLiteral("quoted"));
    // The walk begins at the quote's first piece and goes on through the blocks that begin with
    // the same word.
    for (QTextBlock block = document.findBlock(int(cuts.documentPosition(quote)));
         block.isValid() && block.text().startsWith(QStringLiteral("quoted")); block = block.next())
        EXPECT_GT(block.blockFormat().leftMargin(), 0) << block.blockNumber();
}

TEST(NoteRichTextDocument, AFillInStepsWritesWhatAWholeWriteDoes)
{
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(noteWithLongLines(), Qt::black);
    QTextDocument whole;
    NoteRichTextDocument::write(rendered, whole, 1.5);
    const Shown written = Shown::of(whole);
    // Steps that end inside lines, inside pieces, between the halves of an emoji.
    for (const qsizetype step : {1, 7, 1000, 4096, 5001}) {
        QTextDocument document;
        // The fill has to replace this text. Anything left of it would show up in the comparison
        // with the whole write.
        document.setPlainText(QStringLiteral("what was there before"));
        NoteRichTextDocument::Fill fill(rendered, document, 1.5);
        int steps = 0;
        // step() returns true once the fill is complete, so the counter holds the steps that left
        // work to do.
        while (!fill.step(step))
            ++steps;
        // Catches a fill that ignores the step size and writes everything at once. A text of 26000
        // units in steps of 1000 needs at least 13 unfinished steps, half of the even division,
        // which leaves room for steps that write more than asked.
        EXPECT_GE(steps, rendered.length() / step / 2) << step;
        const Shown filled = Shown::of(document);
        EXPECT_TRUE(filled.string == written.string) << step;
        EXPECT_EQ(filled.indents, written.indents) << step;
        EXPECT_EQ(document.toRawText(), whole.toRawText()) << step;
    }
}

TEST(NoteRichTextDocument, ReplacingLinesAroundLongOnesMatchesAFreshWrite)
{
    // The piece of 5000 letters can make a short line long, and removals can take out thousands of
    // units, so lines gain and lose cuts between the two renderings.
    const QStringList pieces = {QStringLiteral("\n"), QStringLiteral("> "), QStringLiteral("- [ ] "),
                                QStringLiteral("```\n"), QStringLiteral("x"), QStringLiteral("y").repeated(5000)};
    QRandomGenerator random(27);
    QString markdown = noteWithLongLines();
    for (int step = 0; step < 40; ++step) {
        const QString edited = randomlyEdited(markdown, pieces, 3000, random);

        const NoteAttributedString before = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
        const NoteAttributedString after = NoteMarkdownRenderer::renderAttributedString(edited, Qt::black);
        QTextDocument document;
        NoteRichTextDocument::write(before, document);
        // The document was laid out from the old text, so the replacement is given the cuts of
        // that text. Cuts of the new text would place the old range wrongly as soon as a long line
        // before its end had changed.
        if (const std::optional<NoteRenderingChange> change = NoteRenderingChange::between(before, after))
            NoteRichTextDocument::replace(document, after, *change, 1, RenderedLineCuts(before.string()));

        QTextDocument fresh;
        NoteRichTextDocument::write(after, fresh);
        // Raw text includes the separators at the cuts, so replaced lines must also be cut where a
        // fresh write cuts them. Reading the document back joins the pieces and would hide such a
        // difference.
        ASSERT_EQ(document.toRawText(), fresh.toRawText()) << "step " << step;
        ASSERT_TRUE(Shown::of(document).indents == Shown::of(fresh).indents) << "step " << step;
        markdown = edited;
    }
}

}
