/*
 * Turns an optional language name into the lexer to use, by exact, case-sensitive comparison.
 */
#include "text_editor/syntax/syntax_language.h"

namespace qm {

SyntaxLanguage syntaxLanguage(const std::optional<QString>& languageName)
{
    // No name and an unrecognized name end the same way, so callers need not tell them apart.
    if (!languageName)
        return SyntaxLanguage::none;
    const QString& name = *languageName;
    if (name == u"html" || name == u"xml")
        return SyntaxLanguage::markup;
    if (name == u"json")
        return SyntaxLanguage::json;
    if (name == u"css")
        return SyntaxLanguage::css;
    if (name == u"php")
        return SyntaxLanguage::php;
    if (name == u"javascript")
        return SyntaxLanguage::javascript;
    if (name == u"python")
        return SyntaxLanguage::python;
    if (name == u"swift")
        return SyntaxLanguage::swift;
    return SyntaxLanguage::none;
}

}
