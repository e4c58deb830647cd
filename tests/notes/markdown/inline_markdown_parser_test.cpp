/*
 * Checks the inline Markdown parser by comparing the styled runs it produces with a short written
 * form of them. Each test is a table of rows that `check` parses twice, once into a new string and
 * once onto the end of an existing one, and `describe` turns both results into text. In the
 * expected runs 1 stands for emphasis, 2 for strong and 4 for code; the values are bits, so strong
 * emphasis is 3 and code inside emphasis is 5.
 */
#include "notes/markdown/inline_markdown_parser.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

// Runs written as "text" or "text{intent}" or "text{intent>link}", joined by "|".
QString describe(const NoteAttributedString& string)
{
    QStringList runs;
    // Runs store only their length, so the position of each is the sum of the lengths before it.
    qsizetype start = 0;
    for (const auto& run : string.runs()) {
        QString text = string.string().mid(start, run.length);
        start += run.length;
        const NoteTextAttributes& a = string.attributes(run);
        // `hasLink` is asked instead of testing the address for emptiness, because `[a]()` is a
        // link with an empty address and has to appear as `a{0>}`.
        if (a.inlineIntent || a.hasLink()) {
            text += QLatin1Char('{') + QString::number(a.inlineIntent);
            if (a.hasLink())
                text += QLatin1Char('>') + a.link;
            text += QLatin1Char('}');
        }
        runs.append(text);
    }
    // Neighbouring runs of equal style would show up as two parts, so the comparison also proves
    // that the parser joined them.
    return runs.join(QLatin1Char('|'));
}

struct Row {
    const char* name;
    const char16_t* markdown;
    const char16_t* runs;
};

// Each row parsed alone, and appended after a run of another style.
void check(const Row* rows, std::size_t count)
{
    // No row links to "before", so this run can never merge with the first run of a row and the
    // expected text can always put a "|" between them.
    NoteTextAttributes before;
    before.link = QStringLiteral("before");
    for (std::size_t i = 0; i < count; ++i) {
        const QString markdown = QString::fromUtf16(rows[i].markdown);
        const QString expected = QString::fromUtf16(rows[i].runs);
        const QString got = describe(InlineMarkdownParser::parse(markdown));
        EXPECT_EQ(got, expected) << rows[i].name << ": got " << got.toStdString();

        NoteAttributedString appended(QStringLiteral(">"), before);
        InlineMarkdownParser::parse(markdown, appended);
        const QString gotAppended = describe(appended);
        // An empty row must add no run at all, not even one of length zero, hence no "|" after the
        // first run in that case.
        EXPECT_EQ(gotAppended, QStringLiteral(">{0>before}") + (expected.isEmpty() ? QString() : QStringLiteral("|") + expected))
            << rows[i].name << ": appended, got " << gotAppended.toStdString();
    }
}

}

TEST(InlineMarkdownParser, EscapesReferencesAndWhitespace)
{
    // A backslash disappears only before punctuation or stands for a hard break; before a letter
    // it is text. A reference needs its semicolon and a known name, otherwise it stays as typed.
    // Zero and surrogate code points become U+FFFD, while eight decimal digits are too many to be
    // a reference at all. A star written as `&#42;` is text and cannot open emphasis.
    const Row rows[] = {
        {"plain", u"plain", u"plain"},
        {"empty", u"", u""},
        {"escaped punctuation", u"\\*not\\* \\[x\\]", u"*not* [x]"},
        {"backslash before a letter stays", u"a\\b", u"a\\b"},
        {"hard break keeps the line break", u"a\\\nb", u"a\nb"},
        {"spaces and line breaks kept", u"a  b\n  c  \nd", u"a  b\n  c  \nd"},
        {"named entity", u"&amp; &copy; &nbsp;", u"& \u00A9 \u00A0"},
        {"unknown entity stays", u"&bogus; &amp", u"&bogus; &amp"},
        {"decimal and hex", u"&#35; &#x41; &#X1F600;", u"# A \U0001F600"},
        {"invalid code point", u"&#0; &#xD800;", u"\uFFFD \uFFFD"},
        {"too many digits", u"&#12345678;", u"&#12345678;"},
        {"entity is not markup", u"&#42;a&#42;", u"*a*"},
    };
    check(rows, std::size(rows));
}

TEST(InlineMarkdownParser, CodeSpans)
{
    // A span closes only at a backtick run of the same length as its opener, so two backticks can
    // hold a single one. One space is taken from each side unless the content is all spaces: two
    // spaces around a leave one on each side. A backslash has no force inside, so the second
    // backtick of "`a\`b" closes the span.
    const Row rows[] = {
        {"simple", u"`x`", u"x{4}"},
        {"double backticks hold one", u"`` a`b ``", u"a`b{4}"},
        {"one space stripped each side", u"`  a  `", u" a {4}"},
        {"only spaces kept", u"`  `", u"  {4}"},
        {"line break becomes space", u"`a\nb`", u"a b{4}"},
        {"no escapes inside", u"`a\\`b", u"a\\{4}|b"},
        {"unmatched run stays", u"```a``", u"```a``"},
        {"emphasis does not reach inside", u"`*a*`", u"*a*{4}"},
        {"code before emphasis closer", u"*a `*` b*", u"a {1}|*{5}| b{1}"},
        {"escaped opener", u"\\`a`", u"`a`"},
    };
    check(rows, std::size(rows));
}

TEST(InlineMarkdownParser, EmphasisByDelimiterRuns)
{
    // In `*foo**bar*` the two stars could both open and close, and 1 + 2 is a multiple of three,
    // so they may not pair with the single one and stay as text. In `*foo**bar**baz*` they find a
    // partner of their own length, giving 2 + 1 = 3 for bar. Nesting the same style sets the same
    // bit again, so `****a****` is 2, not 4, and the two nested levels in `*foo *bar**` join into
    // a single run.
    const Row rows[] = {
        {"strong and emphasis", u"**bold** and *it*", u"bold{2}| and |it{1}"},
        {"underscores", u"__b__ _i_", u"b{2}| |i{1}"},
        {"both", u"***x***", u"x{3}"},
        {"nested", u"*a **b** c*", u"a {1}|b{3}| c{1}"},
        {"not left-flanking", u"a * b *", u"a * b *"},
        {"intraword star", u"foo*bar*baz", u"foo|bar{1}|baz"},
        {"intraword underscore stays", u"snake_case_name", u"snake_case_name"},
        {"punctuation flanking", u"*(a)*", u"(a){1}"},
        {"rule of three", u"*foo**bar**baz*", u"foo{1}|bar{3}|baz{1}"},
        {"rule of three blocks", u"*foo**bar*", u"foo**bar{1}"},
        {"leftover opener", u"**a*", u"*|a{1}"},
        {"leftover closer", u"*a**", u"a{1}|*"},
        {"mismatched characters", u"*a_", u"*a_"},
        {"four stars", u"****a****", u"a{2}"},
        {"unicode punctuation flanks", u"«*a*»", u"«|a{1}|»"},
        {"space inside", u"** a**", u"** a**"},
        {"tildes are not delimiters", u"~~a~~", u"~~a~~"},
        {"inner emphasis closed first", u"*foo *bar**", u"foo bar{1}"},
        {"intraword triple", u"foo***bar***baz", u"foo|bar{3}|baz"},
        {"nested strong underscores", u"__foo, __bar__, baz__", u"foo, bar, baz{2}"},
        {"underscores inside a word stay", u"_foo_bar_baz_", u"foo_bar_baz{1}"},
        {"emphasis inside strong with quotes", u"**foo \"*bar*\" foo**", u"foo \"{2}|bar{3}|\" foo{2}"},
        {"six stars", u"******a******", u"a{2}"},
    };
    check(rows, std::size(rows));
}

TEST(InlineMarkdownParser, LinksImagesAndAutolinks)
{
    // Code spans, raw tags and autolinks bind tighter than brackets, so a `]` inside one of them
    // cannot end the link text. Links do not nest: the inner one wins and the outer brackets
    // become text. An image leaves only its alt text and no address, though a link around it still
    // applies. When the part after `]` is malformed, as with a space in a bare destination, the
    // whole construct stays as typed.
    const Row rows[] = {
        {"inline link", u"[a](b)", u"a{0>b}"},
        {"title dropped", u"[a](b \"t\")", u"a{0>b}"},
        {"single-quoted and parenthesised titles", u"[a](b 't') [c](d (t))", u"a{0>b}| |c{0>d}"},
        {"pointy destination with spaces", u"[a](<my file.md>)", u"a{0>my file.md}"},
        {"balanced parentheses", u"[a](f(x))", u"a{0>f(x)}"},
        {"escapes in destination", u"[a](b\\)c)", u"a{0>b)c}"},
        {"entity in destination", u"[a](b&amp;c)", u"a{0>b&c}"},
        {"empty destination", u"[a]()", u"a{0>}"},
        {"emphasis inside", u"[**a** b](u)", u"a{2>u}| b{0>u}"},
        {"emphasis cannot cross the bracket", u"*[a*](u)", u"*|a*{0>u}"},
        {"no reference links", u"[a] [b][c]", u"[a] [b][c]"},
        {"space before parenthesis", u"[a] (b)", u"[a] (b)"},
        {"unclosed", u"[a](b", u"[a](b"},
        {"space in raw destination", u"[a](b c)", u"[a](b c)"},
        {"inner link wins", u"[x [a](b) y](c)", u"[x |a{0>b}| y](c)"},
        {"image shows alt text", u"![alt *t*](i.png)", u"alt |t{1}"},
        {"link around image", u"[![i](p)](u)", u"i{0>u}"},
        {"bang without bracket", u"hi! there", u"hi! there"},
        {"uri autolink", u"<https://a.b/c?d>", u"https://a.b/c?d{0>https://a.b/c?d}"},
        {"email autolink", u"<me@ex.com>", u"me@ex.com{0>mailto:me@ex.com}"},
        {"not an autolink", u"<a b> <1x:y>", u"<a b> <1x:y>"},
        {"bracket in link text escaped", u"[a\\]b](u)", u"a]b{0>u}"},
        {"code span beats the link", u"[not a `link](/foo`]", u"[not a |link](/foo{4}|]"},
        {"raw html beats the link", u"[foo <bar attr=\"](baz)\">", u"[foo <bar attr=\"](baz)\">"},
        {"autolink beats the link", u"[foo<http://a.b/?q=](x)>", u"[foo|http://a.b/?q=](x){0>http://a.b/?q=](x)}"},
        {"link text with brackets balanced", u"[a [b] c](u)", u"a [b] c{0>u}"},
        {"destination with entity and escape", u"[a](<b\\>c>)", u"a{0>b>c}"},
    };
    check(rows, std::size(rows));
}

TEST(InlineMarkdownParser, RawHtmlStaysLiteral)
{
    // Tags are kept in the text, yet they must still be recognised, since delimiters inside them
    // have no effect. What fails to be a tag protects nothing: with its quote left open, `<a b="`
    // is plain text and the stars after it make emphasis.
    const Row rows[] = {
        {"underline tags", u"<u>x</u>", u"<u>x</u>"},
        {"attribute hides delimiters", u"<a title=\"*x*\">*y*", u"<a title=\"*x*\">|y{1}"},
        {"comment hides delimiters", u"<!-- *a* --> b", u"<!-- *a* --> b"},
        {"not a tag", u"a < b *c*", u"a < b |c{1}"},
        {"processing instruction", u"<?php *x* ?>", u"<?php *x* ?>"},
        {"cdata", u"<![CDATA[*x*]]>", u"<![CDATA[*x*]]>"},
        {"self closing", u"<br/>*a*", u"<br/>|a{1}"},
        {"unterminated quote is no tag", u"<a b=\"*c*", u"<a b=\"|c{1}"},
        {"span tags", u"<span style='font-size: 3px'>x</span>", u"<span style='font-size: 3px'>x</span>"},
    };
    check(rows, std::size(rows));
}

// Parsed after text already there, a first run like the last one before it continues it.
TEST(InlineMarkdownParser, AppendedTextJoinsALikeRunBeforeIt)
{
    // The three calls build on one string and their order matters: the plain y continues the plain
    // "x ", then the emphasised w continues the emphasised z, so joining works for styled runs as
    // well as plain ones.
    NoteAttributedString string = InlineMarkdownParser::parse(u"x ");
    InlineMarkdownParser::parse(u"y *z*", string);
    EXPECT_EQ(describe(string), QStringLiteral("x y |z{1}"));
    InlineMarkdownParser::parse(u"*w* v", string);
    EXPECT_EQ(describe(string), QStringLiteral("x y |zw{1}| v"));
}

}
