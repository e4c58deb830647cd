/*
 * Maps a file path to a language name through a fixed table of extensions, and a language name
 * with a text to colored runs through the lexers. The two steps are separate, so a name such as
 * "markdown" can be known here and still give no runs.
 */
#include "text_editor/syntax/syntax_highlighter.h"

#include "text_editor/syntax/syntax_language.h"
#include "text_editor/syntax/syntax_lexer.h"

namespace qm {

namespace {

struct ExtensionLanguage {
    const char16_t* extension;
    const char16_t* language;
};

// Keys are lower case without the dot. The names on the right must match those syntaxLanguage()
// compares with to get a lexer.
constexpr ExtensionLanguage kExtensionLanguages[] = {
    {u"swift", u"swift"},    {u"py", u"python"},       {u"html", u"html"},
    {u"htm", u"html"},       {u"xhtml", u"html"},      {u"css", u"css"},
    {u"js", u"javascript"},  {u"ts", u"javascript"},   {u"php", u"php"},
    {u"json", u"json"},      {u"md", u"markdown"},     {u"markdown", u"markdown"},
    {u"xml", u"xml"},
};

// Compares exactly, so callers pass lower case. The result points into the static table, not into
// the argument, and is null for an unknown extension.
const ExtensionLanguage* findExtension(QStringView extension)
{
    for (const ExtensionLanguage& entry : kExtensionLanguages) {
        if (extension == QStringView(entry.extension))
            return &entry;
    }
    return nullptr;
}

}

namespace SyntaxHighlighter {

std::optional<QString> language(const QString& filePath)
{
    const qsizetype slash = filePath.lastIndexOf(u'/');
    const qsizetype dot = filePath.lastIndexOf(u'.');
    // Without a dot both may be -1, and in "dir.d/file" the dot belongs to a directory; neither
    // has an extension. ".css" passes and counts as css.
    if (filePath.isEmpty() || dot <= slash)
        return std::nullopt;
    if (const ExtensionLanguage* entry = findExtension(filePath.mid(dot + 1).toLower()))
        return QString::fromUtf16(entry->language);
    return std::nullopt;
}

bool isLanguageExtension(QStringView extension) { return findExtension(extension) != nullptr; }

QList<SyntaxRun> highlight(QStringView text, const std::optional<QString>& language)
{
    return SyntaxLexer::runs(syntaxLanguage(language), text);
}

}

}
