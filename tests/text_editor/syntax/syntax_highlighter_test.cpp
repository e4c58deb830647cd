/*
 * Checks how a file path leads to a language name, the name to a lexer, and the lexer to coloured
 * runs over a text. The steps can end early: a path may have no language, and a language such as
 * markdown may have no lexer, in which case the text gets no runs. Case is ignored only in the
 * first step, where the extension is read from the path.
 */
#include "text_editor/syntax/syntax_highlighter.h"
#include "text_editor/syntax/syntax_language.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

struct LanguageCase {
    const char* path;
    std::optional<QString> language;
};

TEST(SyntaxHighlighterTest, LanguageComesFromTheLowerCasedExtension)
{
    // Only what follows the last dot of the file name counts: "archive.tar.json" is json, while
    // the dot in the directory of "/a.json/b" gives nothing.
    const LanguageCase cases[] = {
        {"/a/b.swift", "swift"},         {"/a/b.py", "python"},
        {"/a/b.html", "html"},           {"/a/b.htm", "html"},
        {"/a/B.HTM", "html"},            {"/a/b.xhtml", "html"},
        {"/a/b.css", "css"},             {"/a/b.js", "javascript"},
        {"/a/b.ts", "javascript"},       {"/a/b.php", "php"},
        {"/a/b.json", "json"},           {"/a/b.md", "markdown"},
        {"/a/b.Markdown", "markdown"},   {"/a/b.xml", "xml"},
        {"/a/archive.tar.json", "json"}, {"/a/b.txt", std::nullopt},
        {"/a/b", std::nullopt},          {"/a/b.", std::nullopt},
        {"/a.json/b", std::nullopt},     {"", std::nullopt},
    };
    for (const LanguageCase& c : cases)
        EXPECT_EQ(SyntaxHighlighter::language(QString::fromUtf8(c.path)), c.language) << c.path;
}

TEST(SyntaxHighlighterTest, LanguageNamesSelectTheirLexer)
{
    // Names must match exactly, so "Python" selects no lexer. Both html and xml share the markup
    // lexer.
    const std::pair<std::optional<QString>, SyntaxLanguage> cases[] = {
        {u"html"_qs, SyntaxLanguage::markup},       {u"xml"_qs, SyntaxLanguage::markup},
        {u"json"_qs, SyntaxLanguage::json},         {u"css"_qs, SyntaxLanguage::css},
        {u"php"_qs, SyntaxLanguage::php},           {u"javascript"_qs, SyntaxLanguage::javascript},
        {u"python"_qs, SyntaxLanguage::python},     {u"swift"_qs, SyntaxLanguage::swift},
        {u"markdown"_qs, SyntaxLanguage::none},     {u"Python"_qs, SyntaxLanguage::none},
        {QString(), SyntaxLanguage::none},          {std::nullopt, SyntaxLanguage::none},
    };
    for (const auto& [name, language] : cases)
        EXPECT_EQ(syntaxLanguage(name), language) << name.value_or(u"(none)"_qs).toStdString();
}

TEST(SyntaxHighlighterTest, HighlightGivesEveryUnitItsRole)
{
    const QList<SyntaxRun> runs = SyntaxHighlighter::highlight(u"{\"a\": 1}", u"json"_qs);
    // Runs are half-open, and a unit outside them counts as plain editor text, so the test accepts
    // plain text with or without a run of its own. In this text the string takes units 1 to 3 and
    // the number is unit 6.
    const auto roleAt = [&](qsizetype position) {
        for (const SyntaxRun& run : runs) {
            if (position >= run.start && position < run.end())
                return run.role;
        }
        return SyntaxRole::editorText;
    };
    EXPECT_EQ(roleAt(0), SyntaxRole::editorText);
    EXPECT_EQ(roleAt(1), SyntaxRole::syntaxString);
    EXPECT_EQ(roleAt(3), SyntaxRole::syntaxString);
    EXPECT_EQ(roleAt(4), SyntaxRole::editorText);
    EXPECT_EQ(roleAt(6), SyntaxRole::syntaxNumber);
    EXPECT_EQ(roleAt(7), SyntaxRole::editorText);
}

TEST(SyntaxHighlighterTest, TextWithoutALexerHasNoRuns)
{
    // Holds a tag, a string, a number and a comment, so a lexer applied by mistake would be likely
    // to give runs.
    const QString text = u"<b>\"x\" 12 // y"_qs;
    for (const std::optional<QString>& language :
         {std::optional<QString>(), std::optional<QString>(u"markdown"_qs),
          std::optional<QString>(u"ruby"_qs), std::optional<QString>(u"HTML"_qs)}) {
        EXPECT_TRUE(SyntaxHighlighter::highlight(text, language).isEmpty());
    }
}

TEST(SyntaxHighlighterTest, EveryLanguageExtensionIsKeptBySaveAs)
{
    // These are the 13 extensions that the path table above maps to a language; both functions
    // must know each of them.
    for (const char16_t* extension : {u"swift", u"py", u"html", u"htm", u"xhtml", u"css", u"js", u"ts", u"php",
                                      u"json", u"md", u"markdown", u"xml"}) {
        EXPECT_TRUE(SyntaxHighlighter::isLanguageExtension(QStringView(extension)));
        EXPECT_TRUE(SyntaxHighlighter::language(QStringLiteral("/a/b.") + QString::fromUtf16(extension)).has_value());
    }
    EXPECT_FALSE(SyntaxHighlighter::isLanguageExtension(QStringView(u"txt")));
    // Unlike language(), which accepts "B.HTM", this check does not lower-case its argument.
    EXPECT_FALSE(SyntaxHighlighter::isLanguageExtension(QStringView(u"HTML"))) << "callers lower-case first";
}

}

}
