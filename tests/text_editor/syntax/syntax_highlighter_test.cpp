#include "text_editor/syntax/syntax_highlighter.h"
#include "text_editor/syntax/syntax_language.h"

#include <gtest/gtest.h>

namespace {

struct LanguageCase {
    const char* path;
    std::optional<QString> language;
};

TEST(SyntaxHighlighterTest, LanguageComesFromTheLowerCasedExtension)
{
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

TEST(SyntaxHighlighterTest, HighlightGivesEveryUnitItsThemeColour)
{
    const QString text = u"{\"a\": 1}"_qs;
    for (ThemeManager::Theme theme : ThemeManager::allThemes()) {
        const HighlightedText result = SyntaxHighlighter::highlight(text, theme, u"json"_qs);
        const ThemeColors colors = ThemeManager::colors(theme);
        EXPECT_EQ(result.text, text);
        EXPECT_EQ(result.colorAt(0), colors.editorText);
        EXPECT_EQ(result.colorAt(1), colors.syntaxString);
        EXPECT_EQ(result.colorAt(3), colors.syntaxString);
        EXPECT_EQ(result.colorAt(4), colors.editorText);
        EXPECT_EQ(result.colorAt(6), colors.syntaxNumber);
        EXPECT_EQ(result.colorAt(7), colors.editorText);
    }
}

TEST(SyntaxHighlighterTest, TextWithoutALexerStaysInTheTextColour)
{
    const QString text = u"<b>\"x\" 12 // y"_qs;
    for (const std::optional<QString>& language :
         {std::optional<QString>(), std::optional<QString>(u"markdown"_qs),
          std::optional<QString>(u"ruby"_qs), std::optional<QString>(u"HTML"_qs)}) {
        EXPECT_TRUE(SyntaxHighlighter::highlight(text, ThemeManager::Theme::dark, language).runs.isEmpty());
    }
}

TEST(SyntaxHighlighterTest, OwnerStoresTheLastResult)
{
    SyntaxHighlighter highlighter;
    int changes = 0;
    QObject::connect(&highlighter, &SyntaxHighlighter::highlightedTextChanged, [&] { ++changes; });
    highlighter.setCurrentText(u"x"_qs);
    highlighter.setCurrentTheme(ThemeManager::Theme::dark);
    highlighter.setHighlightedText(
        SyntaxHighlighter::highlight(u"x"_qs, ThemeManager::Theme::dark, u"python"_qs));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(highlighter.currentText(), u"x"_qs);
    EXPECT_EQ(highlighter.currentTheme(), ThemeManager::Theme::dark);
    EXPECT_EQ(highlighter.highlightedText().text, u"x"_qs);
}

}
