/*
 * Renders Markdown to attributed text and checks the characters, the runs and the attributes on
 * them. Inline markup is tested by itself in two steps, first rendering and then applying the tag
 * markers, with the runs flattened to a readable string for comparison. Whole notes are then
 * checked for what each kind of line adds: shown prefix, font size, colors and indentation. The
 * closing tests compare lines within a large note with the same lines rendered alone, and map
 * shown lines back to lines of the note.
 */
#include "notes/markdown/note_markdown_renderer.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

const QColor black(Qt::black);

// The runs of a string as "text{key=value,...}", for the attributes named in `keys`.
QString describe(const NoteAttributedString& string, const QStringList& keys)
{
    // Runs hold lengths only, so start adds them up to find each run's text. Attributes are listed
    // in the order of the keys, and a run with none of them set appears as bare text.
    QStringList runs;
    qsizetype start = 0;
    for (const auto& run : string.runs()) {
        const NoteTextAttributes& a = string.attributes(run);
        QStringList set;
        for (const QString& key : keys) {
            if (key == "font" && a.font)
                set << QStringLiteral("font=%1%2%3%4")
                           .arg(a.font->pointSize)
                           .arg(a.font->bold ? "b" : "")
                           .arg(a.font->italic ? "i" : "")
                           .arg(a.font->monospaced ? "m" : "");
            if (key == "size" && a.fontSize)
                set << QStringLiteral("size=%1").arg(*a.fontSize);
            if (key == "intent" && a.inlineIntent)
                set << QStringLiteral("intent=%1").arg(a.inlineIntent);
            if (key == "link" && a.hasLink())
                set << QStringLiteral("link=") + a.link;
            // Two flags share one entry, one digit each: "u=11" means that both underline and
            // textUnderline are set, while "u=10" would mean the first alone. Strikethrough works
            // the same way.
            if (key == "u" && (a.underline || a.textUnderline))
                set << QStringLiteral("u=%1%2").arg(a.underline).arg(a.textUnderline);
            if (key == "s" && (a.strikethrough || a.textStrikethrough))
                set << QStringLiteral("s=%1%2").arg(a.strikethrough).arg(a.textStrikethrough);
        }
        QString text = string.string().mid(start, run.length);
        start += run.length;
        if (!set.isEmpty())
            text += QLatin1Char('{') + set.join(QLatin1Char(',')) + QLatin1Char('}');
        runs << text;
    }
    return runs.join(QLatin1Char('|'));
}

struct Row {
    const char* name;
    const char16_t* markdown;
    const char16_t* runs;
};

}

TEST(NoteMarkdownRenderer, InlineExtensions)
{
    const QStringList keys{"font", "size", "intent", "link", "u", "s"};
    // Removing a pair of markers can expose another, so pairing repeats. In the nested underline
    // row the first opening tag pairs with the first closing tag, the leftover pair is then
    // matched, and all of abc ends up underlined. An empty pair stops the rule, so the later z
    // stays plain as well. Sizes are held between 8 and 72: 100 becomes 72 and 4 becomes 8.
    const Row rows[] = {
        {"plain", u"plain", u"plain"},
        {"strong and emphasis", u"**bold** and *it*", u"bold{intent=2}| and |it{intent=1}"},
        {"strikethrough never reaches the parser", u"a ~~b~~ c", u"a |b{s=11}| c"},
        {"strikethrough around emphasis", u"~~*x*~~", u"x{intent=1,s=11}"},
        {"underline", u"<u>x</u>", u"x{u=11}"},
        {"empty underline ends the rule", u"<u></u>y <u>z</u>", u"<u></u>y <u>z</u>"},
        {"markers pair first with next, repeatedly", u"<u>a<u>b</u>c</u>", u"abc{u=11}"},
        {"a removal joins a new marker", u"<<u>u>x</u></u>", u"x{u=11}"},
        {"capital U is no marker", u"<U>x</U>", u"<U>x</U>"},
        {"three tildes", u"~~~a~~", u"~a{s=11}"},
        {"size clamped high", u"<span style='font-size: 100px'>big</span>", u"big{font=72,size=72}"},
        {"size clamped low", u"<span style='font-size: 4px'>s</span>", u"s{font=8,size=8}"},
        {"decimal size, semicolon, then unsized",
         u"<span style=\"font-size:12.5px;\">a</span>b", u"a{font=12.5,size=12.5}|b"},
        {"letter case ignored", u"<SPAN STYLE='FONT-SIZE: 20PX'>a</SPAN>", u"a{font=20,size=20}"},
        {"lone closing tag stays", u"a</span>b", u"a</span>b"},
        {"open span sizes the rest", u"a<span style='font-size: 20px'>b *c*", u"a|b {font=20,size=20}|c{font=20,size=20,intent=1}"},
        {"spans nest, innermost wins",
         u"<span style='font-size: 20px'>a<span style='font-size: 30px'>b</span>c</span>",
         u"a{font=20,size=20}|b{font=30,size=30}|c{font=20,size=20}"},
        {"other styles keep the tag", u"<span style='color: red; font-size: 20px'>a</span>",
         u"<span style='color: red; font-size: 20px'>a</span>"},
        {"strong inside a span", u"<span style='font-size: 20px'>**x**</span>", u"x{font=20,size=20,intent=2}"},
        {"link kept", u"[link](target)", u"link{link=target}"},
        {"tildes each side of a span boundary", u"a~~<span style='font-size: 20px'>b~~</span>",
         u"a|b{font=20,size=20,s=11}"},
    };
    // One string emptied and reused row after row, as lines of a note reuse it, renders each alike.
    NoteAttributedString reused;
    for (const Row& row : rows) {
        const QString markdown = QString::fromUtf16(row.markdown);
        // Rendering comes first; the tag markers are then applied in place to the rendered string.
        NoteAttributedString rendered = NoteMarkdownRenderer::renderInline(markdown);
        NoteMarkdownRenderer::applyTagMarkers(rendered);
        const QString got = describe(rendered, keys);
        EXPECT_EQ(got, QString::fromUtf16(row.runs)) << row.name << ": got " << got.toStdString();

        // An attribute left over from an earlier row, such as the size 72, would show up in the
        // runs of a later one.
        reused.clear();
        NoteMarkdownRenderer::renderInline(markdown, reused);
        NoteMarkdownRenderer::applyTagMarkers(reused);
        const QString gotReused = describe(reused, keys);
        EXPECT_EQ(gotReused, QString::fromUtf16(row.runs)) << row.name << ": reused, got " << gotReused.toStdString();
    }
}

TEST(NoteMarkdownRenderer, LinesCarryTheirBlockAttributes)
{
    struct Line {
        const char* name;
        const char16_t* markdown;
        const char16_t* text;
        const char* kind;
        int prefixLength; // -1: not set
        const char16_t* listPrefix; // nullptr: not set
        qreal fontSize;   // of the last character
    };
    // Each list level is shown with four spaces, whatever the note used: "    - [x] done" is level
    // 2, so eight spaces, the box and two spaces make a prefix of 11. The list prefix keeps the
    // note's own indentation and marker, but a number is followed by a dot even where the note had
    // a parenthesis. An empty fence and a divider show a zero-width space, so they still have a
    // character to carry attributes.
    const Line lines[] = {
        {"heading", u"# Title", u"Title", "heading", -1, nullptr, 30},
        {"heading six", u"###### t", u"t", "heading", -1, nullptr, 14},
        {"bullet", u"- item", u"\u2022  item", "unordered", 3, u"- ", 16},
        {"nested checklist", u"    - [x] done", u"        \u2611  done", "checklist", 11, u"    - ", 16},
        {"numbered with parenthesis", u"12) twelve", u"12.  twelve", "ordered", 5, u"12. ", 16},
        {"star marker kept", u"  * x", u"    \u2022  x", "unordered", 7, u"  * ", 16},
        {"empty fence", u"```\n```", u"\u200B", "code", -1, nullptr, 13},
        {"divider", u"***", u"\u200B", "divider", -1, nullptr, 16},
        {"quote", u"> q", u"q", "quote", -1, nullptr, 16},
        {"code keeps markup", u"```\n**a** <u>b</u>\n```", u"**a** <u>b</u>", "code", -1, nullptr, 13},
        {"span inside heading", u"# <span style='font-size: 40px'>Big</span>", u"Big", "heading", -1, nullptr, 40},
    };
    for (const Line& line : lines) {
        const NoteAttributedString rendered =
            NoteMarkdownRenderer::renderAttributedString(QString::fromUtf16(line.markdown), black);
        EXPECT_EQ(rendered.string(), QString::fromUtf16(line.text)) << line.name;
        for (qsizetype i = 0; i < rendered.length(); ++i) {
            const NoteTextAttributes a = rendered.attributesAt(i);
            EXPECT_EQ(a.paragraphKind, QString::fromLatin1(line.kind)) << line.name << " at " << i;
            // An unset length becomes -1, the value the table uses for "not set", so a prefix of
            // length 0 would not pass for a missing one.
            EXPECT_EQ(a.visiblePrefixLength.value_or(-1), line.prefixLength) << line.name;
            EXPECT_EQ(a.listPrefix, line.listPrefix ? QString::fromUtf16(line.listPrefix) : QString()) << line.name;
            EXPECT_EQ(a.foreground, black) << line.name;
        }
        // The last character is past any list prefix, so its font is that of the content and not
        // of the larger checklist box.
        const NoteTextAttributes last = rendered.attributesAt(rendered.length() - 1);
        ASSERT_TRUE(last.font.has_value()) << line.name;
        EXPECT_EQ(last.font->pointSize, line.fontSize) << line.name;
        EXPECT_FALSE(last.font->bold) << line.name << ": headings differ by size only";
        EXPECT_EQ(last.font->monospaced, QString::fromLatin1(line.kind) == "code") << line.name;
    }
}

TEST(NoteMarkdownRenderer, ChecklistLinesAndTheirBox)
{
    const NoteAttributedString rendered =
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("    - [x] done\n- [ ] todo"), black);
    // The first line is eight spaces, the box at 8, two spaces, and "done" at 11 to 14. That puts
    // the line feed at 15 and the second line's box at 16.
    const NoteTextAttributes box = rendered.attributesAt(8);
    EXPECT_EQ(rendered.string().at(8), QChar(0x2611));
    EXPECT_EQ(box.font->pointSize, 23);
    EXPECT_EQ(box.checklistChecked, true);
    EXPECT_EQ(rendered.attributesAt(0).checklistChecked, true) << "the whole line, indentation included";
    EXPECT_EQ(rendered.attributesAt(rendered.length() - 1).checklistChecked, false);
    EXPECT_EQ(rendered.attributesAt(15).paragraphKind, QString()) << "the line feed between blocks has no kind";
    EXPECT_FALSE(rendered.attributesAt(15).checklistChecked.has_value());
}

TEST(NoteMarkdownRenderer, QuotesAndTheBlankLineAfterThem)
{
    const NoteAttributedString rendered =
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("> q\n\nx\n\ny"), black);
    // Positions used below: q at 0, the space standing for the blank line at 2, x at 4, and at 6
    // the line feed that ends the ordinary blank line.
    EXPECT_EQ(rendered.string(), QStringLiteral("q\n \nx\n\ny"));
    const NoteTextAttributes quote = rendered.attributesAt(0);
    EXPECT_EQ(quote.headIndent, NoteMarkdownRenderer::quoteIndent);
    EXPECT_EQ(quote.quoteBackground, QColor::fromRgbF(0.94f, 0.94f, 0.94f));

    // The blank line after a quote is shown as one space so that it can carry the quote's
    // background and continue its band. It does not take the quote's indentation.
    const NoteTextAttributes banded = rendered.attributesAt(2);
    EXPECT_EQ(banded.paragraphKind, QStringLiteral("blankLine"));
    EXPECT_EQ(banded.quoteBackground, quote.quoteBackground);
    EXPECT_FALSE(banded.headIndent.has_value());

    // An ordinary blank line is empty and has no attributes of its own.
    EXPECT_EQ(rendered.attributesAt(6).paragraphKind, QString());
    EXPECT_EQ(rendered.attributesAt(4).paragraphKind, QStringLiteral("paragraph"));

    // The argument is the text color: light text gets a dark band, and an invalid color falls back
    // to the light one.
    EXPECT_EQ(NoteMarkdownRenderer::quoteBackground(QColor::fromRgbF(0.9f, 0.9f, 0.9f)), QColor::fromRgbF(0.22f, 0.22f, 0.22f));
    EXPECT_EQ(NoteMarkdownRenderer::quoteBackground(QColor()), QColor::fromRgbF(0.94f, 0.94f, 0.94f));
}

TEST(NoteMarkdownRenderer, FontsAndLinks)
{
    const QColor grey(0x55, 0x55, 0x55);
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(
        QStringLiteral("[a](b) `x` **s** *i* ***bi***\n## **h**"), grey);
    // The text is "a x s i bi", a line feed and h. Each lookup takes the first match, so the order
    // matters: the italic i has to come before "bi".
    const QString text = rendered.string();

    const NoteTextAttributes link = rendered.attributesAt(text.indexOf('a'));
    EXPECT_EQ(link.link, QStringLiteral("b"));
    EXPECT_EQ(link.foreground, NoteMarkdownRenderer::linkColor());
    EXPECT_TRUE(link.underline);
    EXPECT_EQ(rendered.attributesAt(text.indexOf(' ')).foreground, grey);

    const NoteTextAttributes code = rendered.attributesAt(text.indexOf('x'));
    EXPECT_EQ(*code.font, (NoteFont{16, false, false, false})) << "code spans use the body font";
    EXPECT_EQ(*rendered.attributesAt(text.indexOf('s')).font, (NoteFont{16, true, false, false}));
    EXPECT_EQ(*rendered.attributesAt(text.indexOf('i')).font, (NoteFont{16, false, true, false}));
    EXPECT_EQ(*rendered.attributesAt(text.indexOf("bi")).font, (NoteFont{16, true, true, false}));
    // The size 25 comes from the level two heading, while the bold comes from the asterisks; a
    // heading is not bold by itself.
    EXPECT_EQ(*rendered.attributesAt(text.indexOf('h')).font, (NoteFont{25, true, false, false}));
    EXPECT_EQ(rendered.attributesAt(text.indexOf('\n')).foreground, grey) << "line feeds take the text color";
}

// Lines of many kinds (more than a note usually has) sharing inline styles,
// in turns: each looks in the note as it does alone.
TEST(NoteMarkdownRenderer, ALineRendersAlikeWhereverItStands)
{
    // Each of the 40 rounds adds ten lines, 400 in all. The numbers 1 to 40 and 101 to 140 give 80
    // different list prefixes, while the three link targets and six heading levels keep returning.
    // A blank line must not follow the quote here: it would show a space in the note but nothing
    // when rendered alone.
    QStringList lines;
    for (int n = 1; n <= 40; ++n) {
        lines << QStringLiteral("%1. **b** [l](u%2) x").arg(n).arg(n % 3) << QStringLiteral("%1) **b** x").arg(n + 100)
              << QStringLiteral("- [x] **b** x") << QStringLiteral("- [ ] **b** x") << QStringLiteral("  - [ ] **b** x")
              << QString(n % 6 + 1, QLatin1Char('#')) + QStringLiteral(" **b** x") << QStringLiteral("# **b** x")
              << QStringLiteral("> **b** [l](u%1)").arg(n % 3) << QStringLiteral("* plain") << QStringLiteral("    + plain");
    }
    const NoteAttributedString whole = NoteMarkdownRenderer::renderAttributedString(lines.join(QLatin1Char('\n')), black);
    // The run starts are computed once and passed to each lookup below. They describe this exact
    // string, so they would be wrong after a change to it.
    const std::vector<qsizetype> starts = whole.runStarts();
    qsizetype start = 0;
    for (const QString& line : lines) {
        const NoteAttributedString alone = NoteMarkdownRenderer::renderAttributedString(line, black);
        ASSERT_EQ(whole.string().mid(start, alone.length()), alone.string());
        for (qsizetype i = 0; i < alone.length(); ++i)
            ASSERT_TRUE(whole.attributesAt(start + i, starts) == alone.attributesAt(i)) << qPrintable(line) << " at " << i;
        start += alone.length() + 1;
    }
    // Each step adds one for the line feed between lines. The last line has none, so the total
    // ends one past the length.
    EXPECT_EQ(start, whole.length() + 1);
}

TEST(NoteMarkdownRenderer, EmptyNoteGivesEmptyText)
{
    EXPECT_TRUE(NoteMarkdownRenderer::renderAttributedString(QString(), black).isEmpty());
    // A single line feed separates two blank lines. Neither follows a quote, so neither adds a
    // character of its own.
    const NoteAttributedString twoBlank = NoteMarkdownRenderer::renderAttributedString(QStringLiteral("\n"), black);
    EXPECT_EQ(twoBlank.string(), QStringLiteral("\n"));
}

TEST(NoteMarkdownRenderer, EachLineKnowsTheNoteLineItShows)
{
    struct Row {
        const char* name;
        const char16_t* markdown;
        std::vector<int> lines;
    };
    const Row rows[] = {
        {"one line per block", u"# T\n- [ ] a\n\n> q", {0, 1, 2, 3}},
        {"paragraph lines in order", u"a\r\nb\r\n- [x] c", {0, 1, 2}},
        {"fences are not shown", u"```\nx\ny\n```\n- [ ] after", {1, 2, 4}},
        {"an entity line feed adds a line to its block", u"a&#10;b\n- [ ] c", {0, 1, 1}},
        {"an item of two shown lines stays on its line", u"- [ ] a&#10;b\n- [ ] c", {0, 0, 1}},
        {"empty note", u"", {0}},
    };
    for (const Row& row : rows) {
        const NoteMarkdownRenderer::Rendering rendering =
            NoteMarkdownRenderer::render(QString::fromUtf16(row.markdown), black);
        EXPECT_EQ(rendering.sourceLines, row.lines) << row.name;
        // One entry per shown line, the last one included. An empty note still has one shown line,
        // hence the single 0.
        EXPECT_EQ(qsizetype(rendering.sourceLines.size()), rendering.string.string().count(QLatin1Char('\n')) + 1)
            << row.name;
    }
}

}
