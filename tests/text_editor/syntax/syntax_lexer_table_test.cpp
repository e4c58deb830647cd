/*
 * Pins down the role of each UTF-16 unit for short texts in every highlighted language. Each test
 * is a table of rows giving a text and a string of marks of the same length; expectMarks lexes the
 * text through roleMarks and compares the two strings. Many rows show a token that is
 * unterminated, cut off by the end of the text or nearly but not quite valid, since those are the
 * choices most easily changed by accident.
 */
#include "syntax_test_support.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

// Marks: "." editor text, "K" keyword, "S" string, "C" comment, "N" number.
struct LexCase {
    const char* name;
    SyntaxLanguage language;
    // Ends at the first null unit, so a row cannot contain one. A character outside the basic
    // plane takes two units and therefore two marks, as the emoji in the JSON table does.
    const char16_t* text;
    const char* marks;
};

void expectMarks(const LexCase& c)
{
    const QString text = QString::fromUtf16(c.text);
    // Catches a miscounted row before it shows up as a confusing difference in marks. The
    // assertion leaves only this function, so the remaining rows of the table still run.
    ASSERT_EQ(qsizetype(qstrlen(c.marks)), text.size()) << c.name << ": table row has wrong length";
    EXPECT_EQ(roleMarks(c.language, text).toStdString(), c.marks) << c.name;
}

constexpr auto markup = SyntaxLanguage::markup;
constexpr auto json = SyntaxLanguage::json;
constexpr auto css = SyntaxLanguage::css;
constexpr auto php = SyntaxLanguage::php;
constexpr auto js = SyntaxLanguage::javascript;
constexpr auto python = SyntaxLanguage::python;
constexpr auto swift = SyntaxLanguage::swift;

TEST(SyntaxLexerTableTest, Markup)
{
    // In the first row the brackets, tag name, spaces and equals signs are keywords, attribute
    // names are numbers and values are strings; the quoted ">" does not end the tag. An opening
    // "<" needs its ">": with a quote left open, or another "<" coming first as in the running
    // text row, it stays plain. A space after "<" alone does not prevent a tag. The dashes that
    // open a comment cannot also close it, so "<!-->a" is comment to the end.
    const LexCase cases[] = {
        {"quoted > inside a value", markup, u"<a href=\"x>y\" title='t'>z", "KKKNNNNKSSSSSKNNNNNKSSSK."},
        {"closing tag", markup, u"</div >", "KKKKKKK"},
        {"unquoted, bare and spaced attributes", markup, u"<input disabled value=5 x = \"y\">",
         "KKKKKKKNNNNNNNNKNNNNNKSKNKKKSSSK"},
        {"quotes inside names", markup, u"<a x\"y>\"z>", "KKKNKNKKNK"},
        {"no name, no attributes", markup, u"< a b=c>", "KKKKKKKK"},
        {"processing instruction", markup, u"<?xml v=\"1\"?>", "KKKKKKKKKKKKK"},
        {"less-than in running text", markup, u"a < b <i>c</i>", "......KKK.KKKK"},
        {"less-than without any closing", markup, u"1 < 2\nok", "........"},
        {"unclosed quote hides the tag end", markup, u"<a b='c>", "........"},
        {"comment", markup, u"<!--x-->y", "CCCCCCCC."},
        {"comment needs its own dashes", markup, u"<!-->a", "CCCCCC"},
        {"dashes right after the opening", markup, u"<!---->", "CCCCCCC"},
        {"unterminated comment", markup, u"a<!-- b\nc", ".CCCCCCCC"},
        {"comment marker at the very end", markup, u"<!--", "CCCC"},
        {"too short for a comment", markup, u"<!-", "..."},
        {"lone less-than at the end", markup, u"x<", ".."},
        {"non-ASCII name start", markup, u"<\u00e9 a=b>", "KKKKKKK"},
        {"value running to the tag end", markup, u"<a b=\"c d'>", "..........."},
        {"tag over several lines", markup, u"<a\nb='1'\r\n>", "KKKNKSSSKKK"},
    };
    for (const LexCase& c : cases)
        expectMarks(c);
}

TEST(SyntaxLexerTableTest, Json)
{
    // Keys and values are both strings, and a string may run over line breaks or to the end of the
    // text. The sign belongs to the number here: "-1.5e+10" gives eight marks, a minus alone is
    // marked too, and "1-2" is one number. Literals have to be whole words, so "nullx" and
    // "false1" stay plain.
    const LexCase cases[] = {
        {"keys, values, numbers, literals", json, u"{\"a\": -1.5e+10, \"b\": true, \"c\": nullx}",
         ".SSS..NNNNNNNN..SSS..KKKK..SSS........"},
        {"escaped quote", json, u"\"a\\\"b\" 1", "SSSSSS.N"},
        {"unterminated string", json, u"[\"a\\", ".SSS"},
        {"string over lines", json, u"\"a\nb\" 2", "SSSSS.N"},
        {"literals are case-sensitive", json, u"True null", ".....KKKK"},
        {"minus alone and inside", json, u"- 1-2", "N.NNN"},
        {"words with digits", json, u"false1 $null _true", ".................."},
        {"non-ASCII inside and outside strings", json, u"\u00e9\"\U0001F600\"", ".SSSS"},
    };
    for (const LexCase& c : cases)
        expectMarks(c);
}

TEST(SyntaxLexerTableTest, Css)
{
    // A selector is marked up to its brace, including the space in "a {", but digits in it count
    // as numbers, so "h1" gives "KN". A property name is marked only when a colon follows and it
    // has no space inside: "a{b}" and "a{b c: d}" leave it plain. A unit belongs to its number, as
    // in ".5em" with four marks, and "#" starts a color only with a hex digit behind it.
    const LexCase cases[] = {
        {"rule with color and lengths", css, u"a {color: #fff; margin: 0 .5em}",
         "KK.KKKKK..NNNN..KKKKKK..N.NNNN."},
        {"comment before the selector", css, u"/*c*/ a{}", "CCCCCKK.."},
        {"name with a space", css, u"a{b c: d}", "K........"},
        {"block without a colon", css, u"a{b}", "K..."},
        {"strings hide terminators", css, u"@media screen{p{content:\"x;}\"}}",
         "KKKKKKKKKKKKK.K.KKKKKKK.SSSSS.."},
        {"digits inside a selector and a property", css, u"a{x_1:2}", "K.KKN.N."},
        {"digits inside a selector", css, u"h1{}", "KN.."},
        {"unterminated comment in a block", css, u"a{/* x", "K.CCCC"},
        {"comment before a property", css, u"a{/*c*/ color:red}", "K.CCCCC.KKKKK....."},
        {"hash without a hex digit", css, u"#zz{}", "KKK.."},
        {"statement at the top level", css, u"@import \"a.css\";", "KKKKKKK.SSSSSSS."},
        {"declaration running to the end", css, u"p{ x-y_1 :2", "K..KKKKN..N"},
        {"at sign alone", css, u"@ {}", "KK.."},
        {"closing brace at depth zero", css, u"}a:b;", "....."},
        {"property over lines", css, u"a{\n  top: 1px;\r\n}", "K....KKK..NNN...."},
        {"point and hash at the end", css, u"a{b:.", "K.K.."},
        {"hex color at the end", css, u"a{b:#", "K.K.."},
    };
    for (const LexCase& c : cases)
        expectMarks(c);
}

TEST(SyntaxLexerTableTest, JavaScriptAndSwift)
{
    // An open quote ends before the line feed, so the "if" on the next line is a keyword again,
    // unless a backslash escapes the break. Only the JavaScript backtick runs over lines; in Swift
    // it is plain. Unlike in JSON, a sign is not part of the number: "1e-5" gives "NN.N". A dollar
    // sign belongs to the word, which keeps "$this" from being a keyword, while the hash in "#if"
    // stays outside it.
    const LexCase cases[] = {
        {"keyword, hex number, line comment", js, u"let x = 0x1F; // c", "KKK.....NNNN..CCCC"},
        {"template string over lines", js, u"`a\nb\nc` x", "SSSSSSS.."},
        {"open string stops at the line feed", js, u"\"ab\nif", "SSS.KK"},
        {"escaped line feed continues the string", js, u"'a\\\nb' c", "SSSSSS.."},
        {"unterminated block comment", js, u"a /* b", "..CCCC"},
        {"comment markers inside strings", js, u"\"//\" '/*'", "SSSS.SSSS"},
        {"quote inside a comment", js, u"/* \" */x", "CCCCCCC."},
        {"sign before a number", js, u"-5 1e-5", ".N.NN.N"},
        {"underscores and dots in numbers", js, u"1_000 .5 a.b 1.2.3", "NNNNN.NN.....NNNNN"},
        {"division and a lone slash", js, u"a/b/", "...."},
        {"dollar words", js, u"$this this", "......KKKK"},
        {"hash starts nothing", js, u"#x //", "...CC"},
        {"line comment ends at a carriage return", js, u"//a\rb", "CCC.."},
        {"non-ASCII", js, u"\u00e9\"\u00fc\" \U0001F600", ".SSS..."},
        {"Swift keywords are case-sensitive", swift, u"let Let func", "KKK.....KKKK"},
        {"Swift directive", swift, u"#if DEBUG", ".KK......"},
        {"Swift backtick is no string", swift, u"`x`", "..."},
        {"Swift string stops at the line feed", swift, u"\"a\nnil", "SS.KKK"},
    };
    for (const LexCase& c : cases)
        expectMarks(c);
}

TEST(SyntaxLexerTableTest, Python)
{
    // Inside a docstring single quote characters do not close it, so the first docstring row has
    // 12 string marks from the opening triple to the closing one. An escaped quote does not count
    // towards the closing three either: 3 + 2 + 3 units make the eight marks of that row. Two
    // quotes without a third are an empty string, and "//" is no comment here.
    const LexCase cases[] = {
        {"hash comment and floor division", python, u"# c\nx // 2", "CCC......N"},
        {"docstring over lines", python, u"\"\"\"a\n\"b\"\n\"\"\"x", "SSSSSSSSSSSS."},
        {"unterminated docstring", python, u"'''abc", "SSSSSS"},
        {"empty string at the end", python, u"x = \"\"", "....SS"},
        {"escaped quote in a docstring", python, u"'''\\''''", "SSSSSSSS"},
        {"keywords are case-sensitive", python, u"None none", "KKKK....."},
        {"block comment markers are plain", python, u"/* a */", "......."},
    };
    for (const LexCase& c : cases)
        expectMarks(c);
}

TEST(SyntaxLexerTableTest, Php)
{
    // Text outside the code tags is marked as markup, and keywords inside them match in any case.
    // Code cuts the markup around it: the comment before "<?php x ?>" does not go on afterwards,
    // leaving " -->" plain, and a tag with code in a quoted value stays plain altogether. A "?>"
    // inside a line comment or string does not end the code, so "# c ?> y" gives eight comment
    // marks up to the line feed. "#[" opens an attribute, not a comment.
    const LexCase cases[] = {
        {"markup around code", php, u"<p>Hi</p><?php echo \"x\"; ?><b>",
         "KKK..KKKKKKKKK.KKKK.SSS..KKKKK"},
        {"close tag inside a line comment", php, u"<?php ECHO $x; # c ?> y\nz",
         "KKKKK.KKKK.....CCCCCCCC.."},
        {"short echo tag", php, u"<?= 1 ?>", "KKK.N.KK"},
        {"bare open tag", php, u"<? x", "KK.."},
        {"open tag in capitals", php, u"<?PHP if", "KKKKK.KK"},
        {"attribute is no comment", php, u"<?php #[Attr] #c", "KKKKK.........CC"},
        {"hash at the very end", php, u"<?php #", "KKKKK.C"},
        {"markup comment cut by code", php, u"<!-- a <?php x ?> -->", "CCCCCCCKKKKK...KK...."},
        {"string runs across lines", php, u"<?php 'a\nb' ?>", "KKKKK.SSSSS.KK"},
        {"code inside a quoted attribute", php, u"<a title=\"<?= $t ?>\">", "..........KKK....KK.."},
        {"close tag inside a string", php, u"<?php \"?>\" ?>x", "KKKKK.SSSS.KK."},
        {"open tag at the end", php, u"a<?", ".KK"},
        {"less-than at the end", php, u"a<", ".."},
        {"question mark alone", php, u"<?php ?", "KKKKK.."},
    };
    for (const LexCase& c : cases)
        expectMarks(c);
}

}

}
