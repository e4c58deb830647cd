/*
 * Turns attributed note text back into Markdown and compares the result with exact strings. The
 * first tests build lines by hand from paragraph kinds, list prefixes and fonts, so they exercise
 * the converter alone. Later ones render Markdown first and convert the result, which ties the
 * converter to the renderer: text already in the converter's own form must come back unchanged,
 * and other spellings must come back in that form. A last test feeds random markup through both
 * steps and checks run lengths and line counts.
 */
#include "notes/markdown/note_markdown_converter.h"
#include "notes/markdown/note_markdown_renderer.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace qm {

namespace {

NoteTextAttributes lineOf(const char* kind)
{
    NoteTextAttributes attributes;
    attributes.paragraphKind = QString::fromLatin1(kind);
    return attributes;
}

// The list prefix is the Markdown to write back, while the prefix length counts the characters
// shown before the item's text. The two differ in length, since the shown prefix has its own glyph
// and spacing.
NoteTextAttributes listLine(const char* kind, const QString& listPrefix, int prefixLength)
{
    NoteTextAttributes attributes = lineOf(kind);
    attributes.listPrefix = listPrefix;
    attributes.visiblePrefixLength = prefixLength;
    return attributes;
}

// Takes the attributes by value, so the caller's base line style stays unchanged and can be reused
// for the next run.
NoteTextAttributes styled(NoteTextAttributes attributes, bool bold, bool italic)
{
    attributes.font = NoteFont{16, bold, italic, false};
    return attributes;
}

}

TEST(NoteMarkdownConverter, WritesLinesFromTheirAttributes)
{
    EXPECT_EQ(NoteMarkdownConverter::markdown({}), QString());

    NoteTextAttributes heading = lineOf("heading");
    heading.headingLevel = 2;
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("Title"), heading)),
              QStringLiteral("## Title"));

    // The 3 covers the box glyph and two spaces. Skipping them leaves "buy", and the written line
    // is the list prefix, the box in brackets and that text. The checked state comes from the
    // attribute.
    NoteTextAttributes checklist = listLine("checklist", QStringLiteral("- "), 3);
    checklist.checklistChecked = false;
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QString::fromUtf16(u"\u2610  buy"), checklist)),
              QStringLiteral("- [ ] buy"));
    checklist.checklistChecked = true;
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QString::fromUtf16(u"\u2611  buy"), checklist)),
              QStringLiteral("- [x] buy"));
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QString::fromUtf16(u"\u2611  "), checklist)),
              QStringLiteral("- [x] ")) << "an item without text keeps its trailing space";

    // With neither a list prefix nor a prefix length, the whole text counts as the item's content,
    // the marker falls back to a dash, and an unset checked state is written as unchecked.
    NoteTextAttributes noPrefix = lineOf("checklist");
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("x"), noPrefix)),
              QStringLiteral("- [ ] x"));

    // Four spaces, the bullet and two spaces make the 7 characters to skip; the two-space
    // indentation written back comes from the list prefix.
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(
                  QString::fromUtf16(u"    \u2022  sub"), listLine("unordered", QStringLiteral("  * "), 7))),
              QStringLiteral("  * sub"));
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("q"), lineOf("quote"))),
              QStringLiteral("> q"));
}

TEST(NoteMarkdownConverter, FencesDividersAndBlankLines)
{
    // The line feed between a and b carries the code kind, and both lines land in one fence. The
    // closing fence is written once a line of another kind follows, or at the end of the text as
    // in the next case.
    NoteAttributedString string(QStringLiteral("a"), lineOf("code"));
    string.append(QStringLiteral("\n"), lineOf("code"));
    string.append(QStringLiteral("b"), lineOf("code"));
    string.append(QStringLiteral("\n"));
    string.append(QStringLiteral("x"), lineOf("paragraph"));
    EXPECT_EQ(NoteMarkdownConverter::markdown(string), QStringLiteral("```\na\nb\n```\nx"));

    NoteAttributedString endsInCode(QStringLiteral("a"), lineOf("code"));
    EXPECT_EQ(NoteMarkdownConverter::markdown(endsInCode), QStringLiteral("```\na\n```"));
    endsInCode.append(QStringLiteral("\n"));
    EXPECT_EQ(NoteMarkdownConverter::markdown(endsInCode), QStringLiteral("```\na\n```\n"));

    // The zero-width space and the single space are placeholders that give a divider, an empty
    // code block or a blank line a character to carry attributes. They must not reach the
    // Markdown: the blank line is written empty, and the code block as a fence around one empty
    // line.
    NoteAttributedString decorations(QString(QChar(0x200B)), lineOf("divider"));
    decorations.append(QStringLiteral("\n"));
    decorations.append(QStringLiteral(" "), lineOf("blankLine"));
    decorations.append(QStringLiteral("\n\n"));
    decorations.append(QString(QChar(0x200B)), lineOf("code"));
    EXPECT_EQ(NoteMarkdownConverter::markdown(decorations), QStringLiteral("---\n\n\n```\n\n```"));
}

TEST(NoteMarkdownConverter, WritesInlineStylesAroundTheCoreOfEachRun)
{
    const NoteTextAttributes paragraph = lineOf("paragraph");
    // The bold run includes the space after a. It is moved outside the markers, because closing
    // asterisks that follow a space would not end the emphasis when read back.
    NoteAttributedString words(QStringLiteral("a "), styled(paragraph, true, false));
    words.append(QStringLiteral("b"), styled(paragraph, true, true));
    EXPECT_EQ(NoteMarkdownConverter::markdown(words), QStringLiteral("**a** ***b***"));

    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("   "), styled(paragraph, true, false))),
              QStringLiteral("   "));

    // Fixes the nesting order: the link is outermost, then bold, with underline innermost. The
    // strikethrough case below likewise puts underline on the inside.
    NoteTextAttributes all = styled(paragraph, true, false);
    all.textUnderline = true;
    all.link = QStringLiteral("b");
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("x"), all)),
              QStringLiteral("[**<u>x</u>**](b)"));

    NoteTextAttributes struck = paragraph;
    struck.textStrikethrough = true;
    struck.textUnderline = true;
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral(" y "), struck)),
              QStringLiteral(" ~~<u>y</u>~~ "));

    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("2*3_4"), paragraph)),
              QStringLiteral("2*3_4")) << "nothing is escaped";

    // Runs of equal style merge even when other attributes differ.
    NoteAttributedString merged(QStringLiteral("a"), styled(paragraph, true, false));
    // Only the separate size attribute differs; the font is the same, and size has no Markdown
    // here. Without merging, the result would have four asterisks between a and b.
    NoteTextAttributes sized = styled(paragraph, true, false);
    sized.fontSize = 30;
    merged.append(QStringLiteral("b"), sized);
    EXPECT_EQ(NoteMarkdownConverter::inlineMarkdown(merged, 0, 2), QStringLiteral("**ab**"));
    EXPECT_EQ(NoteMarkdownConverter::inlineMarkdown(merged, 1, 0), QString());
}

TEST(NoteMarkdownConverter, LinkDestinationsReadBackAsLinks)
{
    NoteTextAttributes link = lineOf("paragraph");
    // Balanced parentheses can stand bare, as in f(x). A space or an unmatched closing parenthesis
    // would end the destination early, so those are wrapped in angle brackets.
    const struct {
        const char* destination;
        const char* markdown;
    } cases[] = {
        {"https://a.b/c", "[x](https://a.b/c)"},
        {"f(x)", "[x](f(x))"},
        {"my file.md", "[x](<my file.md>)"},
        {"a)b", "[x](<a)b>)"},
        {"", "[x]()"},
    };
    for (const auto& c : cases) {
        link.link = QString::fromUtf8(c.destination);
        const QString markdown = NoteMarkdownConverter::markdown(NoteAttributedString(QStringLiteral("x"), link));
        EXPECT_EQ(markdown, QString::fromUtf8(c.markdown));
        const NoteAttributedString again = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
        EXPECT_EQ(again.attributesAt(0).link, link.link) << c.destination;
    }
}

TEST(NoteMarkdownConverter, ARenderedNoteComesBackUnchanged)
{
    // The note is written in the converter's own spelling: numbers with a dot, a lowercase x, a
    // divider of three dashes, a fence without a language. Markup spelled otherwise would not
    // survive the round trip and belongs in the table of normalisations instead.
    const QString note = QStringLiteral(
        "# Weekly plan\n"
        "\n"
        "Some **bold** words, *a little emphasis*, ***both***, a [link](https://example.com/x?y=1)\n"
        "and <u>underlined</u> or ~~struck~~ text across two lines.\n"
        "\n"
        "## Tasks\n"
        "- [ ] Buy milk\n"
        "- [x] Call **Bob**\n"
        "  * [ ] nested with a star\n"
        "    + [x] deeper with a plus\n"
        "\n"
        "1. first\n"
        "2. second with [a link](notes/other.md)\n"
        "  10. nested number\n"
        "\n"
        "- plain bullet\n"
        "  - nested bullet\n"
        "\n"
        "> A quote with *style*\n"
        "> and a second line\n"
        "\n"
        "---\n"
        "\n"
        "```\n"
        "int main() {\n"
        "\n"
        "    return **0**; // <u>not markup</u>\n"
        "}\n"
        "```\n"
        "\n"
        "### Emoji \U0001F600 and accents: café, naïve\n"
        "Trailing paragraph with 2 * 3 = 6 and snake_case_names.\n");
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(note, Qt::black);
    EXPECT_EQ(NoteMarkdownConverter::markdown(rendered), note);

    // Without the final line feed, none is added.
    const QString noFinalLineFeed = note.chopped(1);
    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteMarkdownRenderer::renderAttributedString(noFinalLineFeed, Qt::black)),
              noFinalLineFeed);
}

TEST(NoteMarkdownConverter, WritesTheDocumentedNormalisations)
{
    // What is lost here has no place in the rendered text or is not written from it. For instance,
    // "3) x" is rendered with the list prefix "3. ", so the parenthesis is gone before the
    // converter runs.
    const struct {
        const char* name;
        const char16_t* markdown;
        const char16_t* written;
    } rows[] = {
        {"closing hashes", u"# T #", u"# T"},
        {"parenthesis numbers", u"3) x", u"3. x"},
        {"tilde fence and language", u"~~~swift\nx\n~~~", u"```\nx\n```"},
        {"underscore emphasis", u"_a_ __b__", u"*a* **b**"},
        {"capital X", u"- [X] a", u"- [x] a"},
        {"code span backticks", u"a `b` c", u"a b c"},
        {"font-size span", u"<span style='font-size: 20px'>a</span>", u"a"},
        {"divider written as dashes", u"* * *", u"---"},
        {"blank line after a quote", u"> q\n\nx", u"> q\n\nx"},
    };
    for (const auto& row : rows) {
        const NoteAttributedString rendered =
            NoteMarkdownRenderer::renderAttributedString(QString::fromUtf16(row.markdown), Qt::black);
        EXPECT_EQ(NoteMarkdownConverter::markdown(rendered), QString::fromUtf16(row.written)) << row.name;
    }
}

TEST(NoteMarkdownEngine, RandomInputRendersAndConvertsWithoutLosingLines)
{
    const QString alphabet = QString::fromUtf16(u"*_`[]()<>!&#;\\~ \n\t-+.1aux/:\"'=\u00E9\U0001F600");
    // The fixed seed repeats the same 5000 inputs on each run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int round = 0; round < 5000; ++round) {
        QString markdown;
        const int length = int(random.bounded(80));
        for (int i = 0; i < length; ++i)
            markdown += alphabet[random.bounded(int(alphabet.size()))];
        // Keep surrogate pairs whole.
        if (!markdown.isEmpty() && markdown.back().isHighSurrogate())
            markdown.chop(1);

        const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
        qsizetype total = 0;
        // Runs store a length and no position, so code that walks them adds up lengths. An empty
        // run or a wrong sum would shift the attributes that follow.
        for (const auto& run : rendered.runs()) {
            ASSERT_GT(run.length, 0) << markdown.toStdString();
            total += run.length;
        }
        ASSERT_EQ(total, rendered.length()) << markdown.toStdString();
        // Every line comes back.
        const QString written = NoteMarkdownConverter::markdown(rendered);
        // A lower bound, not equality: fences are not part of the rendered text, so one shown line
        // of code is written as three.
        EXPECT_GE(written.count(QLatin1Char('\n')), rendered.string().count(QLatin1Char('\n'))) << markdown.toStdString();
    }
}

}
