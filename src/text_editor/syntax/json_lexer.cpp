/*
 * Colors JSON by jumping from one possible token start to the next, without checking the grammar.
 * Text between tokens is not painted when it is skipped; the next token first paints everything up
 * to its start as plain text.
 */
#include "text_editor/syntax/json_lexer.h"

#include "text_editor/syntax/syntax_characters.h"
#include "text_editor/syntax/syntax_scanner.h"

#include <QStringView>

namespace qm {

using namespace SyntaxCharacters;

namespace {
bool isNumberPart(char16_t c)
{
    return isDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}
bool isLiteral(QStringView word)
{
    return word == u"true" || word == u"false" || word == u"null";
}
}

JsonLexer::JsonLexer(SyntaxScanner& scanner)
    : m_scanner(scanner)
{
}

void JsonLexer::lex()
{
    SyntaxScanner& s = m_scanner;
    const char16_t* text = s.text;
    const qsizetype n = s.size;
    qsizetype i = s.start();
    // Lexing resumed inside a string, so there is no opening quote to step over: the string's
    // content starts at i itself.
    if (s.startContext() == SyntaxScanner::Context::string)
        i = s.quotedString(i, i, u'"', false);
    static constexpr StopSet tokenStarts(
        "\"-0123456789$_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    while (!s.stopped()) {
        i = tokenStarts.find(text, i, n);
        if (i >= n)
            break;
        const char16_t c = text[i];
        if (c == u'"') {
            s.paint(i, SyntaxRole::editorText);
            i = s.quotedString(i, i + 1, u'"', false);
        } else if (c == u'-' || isDigit(c)) {
            qsizetype end = i + 1;
            // Deliberately loose: any run of these units counts as one number, so "-1.5e+3" and
            // also "1-2" are single tokens.
            while (end < n && isNumberPart(text[end]))
                ++end;
            s.paint(i, SyntaxRole::editorText);
            s.paint(end, SyntaxRole::syntaxNumber);
            i = end;
        } else {
            qsizetype end = i + 1;
            // The word is taken whole before the comparison, so the "null" in "nullable" is not
            // colored.
            while (end < n && isWordPart(text[end]))
                ++end;
            if (isLiteral(QStringView(text + i, end - i))) {
                s.paint(i, SyntaxRole::editorText);
                s.paint(end, SyntaxRole::syntaxKeyword);
            }
            i = end;
        }
    }
    s.finish();
}

}
