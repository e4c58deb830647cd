#include "text_editor/syntax/syntax_highlighter.h"

#include "text_editor/syntax/syntax_language.h"
#include "text_editor/syntax/syntax_lexer.h"

#include <algorithm>

QColor HighlightedText::colorAt(qsizetype position) const
{
    auto after = std::upper_bound(runs.begin(), runs.end(), position,
                                  [](qsizetype p, const SyntaxRun& run) { return p < run.start; });
    if (after != runs.begin() && position < std::prev(after)->end())
        return syntaxRoleColor(std::prev(after)->role, colors);
    return colors.editorText;
}

SyntaxHighlighter::SyntaxHighlighter(QObject* parent)
    : QObject(parent)
{
}

std::optional<QString> SyntaxHighlighter::language(const QString& filePath)
{
    if (filePath.isEmpty())
        return std::nullopt;
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const qsizetype dot = filePath.lastIndexOf(u'.');
    if (dot <= slash)
        return std::nullopt;
    const QString extension = filePath.mid(dot + 1).toLower();
    struct Entry {
        const char16_t* extension;
        const char16_t* language;
    };
    static constexpr Entry table[] = {
        {u"swift", u"swift"},    {u"py", u"python"},       {u"html", u"html"},
        {u"htm", u"html"},       {u"xhtml", u"html"},      {u"css", u"css"},
        {u"js", u"javascript"},  {u"ts", u"javascript"},   {u"php", u"php"},
        {u"json", u"json"},      {u"md", u"markdown"},     {u"markdown", u"markdown"},
        {u"xml", u"xml"},
    };
    for (const Entry& entry : table) {
        if (extension == QStringView(entry.extension))
            return QString::fromUtf16(entry.language);
    }
    return std::nullopt;
}

HighlightedText SyntaxHighlighter::highlight(const QString& text, ThemeManager::Theme theme,
                                             const std::optional<QString>& language)
{
    return HighlightedText{text, SyntaxLexer::runs(syntaxLanguage(language), text),
                           ThemeManager::colors(theme)};
}

void SyntaxHighlighter::setHighlightedText(const HighlightedText& text)
{
    m_highlightedText = text;
    emit highlightedTextChanged();
}
