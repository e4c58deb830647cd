/*
 * Colours JavaScript, Swift, Python and PHP source by walking it from left to right. lex() first
 * finishes the token that the start lies in, then for PHP alternates between markup, handed to
 * MarkupLexer, and code, handled by lexCode(); the scanner's mode says which comes next. lexCode()
 * jumps to the next unit that may open a token and tries its rules in order. Painting goes by end
 * positions, so the plain text before a token is painted first, then the token. The scanner is
 * shared by both lexers and can stop the walk early.
 */
#include "text_editor/syntax/code_lexer.h"

#include "text_editor/syntax/keyword_set.h"
#include "text_editor/syntax/markup_lexer.h"
#include "text_editor/syntax/syntax_characters.h"
#include "text_editor/syntax/syntax_scanner.h"

namespace qm {

using namespace SyntaxCharacters;

namespace {
const KeywordSet& keywords(SyntaxLanguage language)
{
    static const KeywordSet javascript{
        "async", "await", "break", "case", "catch", "class", "const", "continue", "debugger",
        "default", "delete", "do", "else", "export", "extends", "false", "finally", "for", "from",
        "function", "if", "import", "in", "instanceof", "let", "new", "null", "of", "return",
        "static", "super", "switch", "this", "throw", "true", "try", "typeof", "undefined", "var",
        "void", "while", "with", "yield"};
    static const KeywordSet swift{
        "actor", "associatedtype", "async", "await", "break", "case", "catch", "class", "continue",
        "default", "defer", "deinit", "do", "else", "enum", "extension", "fallthrough", "false",
        "for", "func", "guard", "if", "import", "in", "init", "inout", "internal", "let", "nil",
        "operator", "private", "protocol", "public", "repeat", "return", "self", "static",
        "struct", "subscript", "super", "switch", "throw", "throws", "true", "try", "var", "where",
        "while"};
    static const KeywordSet python{
        "False", "None", "True", "and", "as", "assert", "async", "await", "break", "case", "class",
        "continue", "def", "del", "elif", "else", "except", "finally", "for", "from", "global",
        "if", "import", "in", "is", "lambda", "match", "nonlocal", "not", "or", "pass", "raise",
        "return", "try", "while", "with", "yield"};
    static const KeywordSet php{
        "abstract", "and", "array", "as", "break", "callable", "case", "catch", "class", "clone",
        "const", "continue", "declare", "default", "do", "echo", "else", "elseif", "empty",
        "endfor", "endforeach", "endif", "endswitch", "endwhile", "enum", "extends", "final",
        "finally", "fn", "for", "foreach", "function", "global", "if", "implements", "include",
        "include_once", "instanceof", "interface", "isset", "list", "match", "namespace", "new",
        "or", "print", "private", "protected", "public", "readonly", "require", "require_once",
        "return", "static", "switch", "throw", "trait", "try", "unset", "use", "var", "while",
        "xor", "yield", "true", "false", "null"};
    switch (language) {
    case SyntaxLanguage::swift: return swift;
    case SyntaxLanguage::python: return python;
    case SyntaxLanguage::php: return php;
    // JavaScript's words also serve any language without a set of its own.
    default: return javascript;
    }
}

// Letters and dots count too, so 0xFF and 3.14 are each taken as one number.
bool isNumberPart(char16_t c) { return isWordPart(c) || c == u'.'; }
}

CodeLexer::CodeLexer(SyntaxScanner& scanner)
    : m_scanner(scanner)
    , m_text(scanner.text)
    , m_size(scanner.size)
    , m_language(scanner.language)
    , m_keywords(keywords(scanner.language))
{
}

void CodeLexer::lex()
{
    SyntaxScanner& s = m_scanner;
    const bool isPhp = m_language == SyntaxLanguage::php;
    MarkupLexer markup(s, true);
    qsizetype i = resume();
    while (i < m_size && !s.stopped()) {
        if (isPhp && s.mode == html) {
            i = markup.lex(i);
            s.mode = code;
        } else {
            i = lexCode(i);
        }
    }
    s.finish();
}

// Finishes the token a line start inside it resumed in; returns where lexing
// goes on.
qsizetype CodeLexer::resume()
{
    SyntaxScanner& s = m_scanner;
    const qsizetype at = s.start();
    switch (s.startContext()) {
    case SyntaxScanner::Context::markupComment: return MarkupLexer(s, true).resumeComment(at);
    // The position goes in twice because the token's opening lies before it and nothing is to be
    // skipped; lexCode() passes a second position past the opening instead.
    case SyntaxScanner::Context::blockComment: return s.blockComment(at, at);
    case SyntaxScanner::Context::lineComment: return s.lineComment(at, at);
    case SyntaxScanner::Context::tripleString: return s.tripleString(at, at, s.startQuote());
    case SyntaxScanner::Context::string: {
        const char16_t quote = s.startQuote();
        // The flag follows the same rule as in lexCode(), so a resumed string goes on as it began:
        // false for backticks and PHP strings, which may span lines.
        return s.quotedString(at, at, quote, quote != u'`' && m_language != SyntaxLanguage::php);
    }
    default: return at;
    }
}

// Expects <? at `at`. For <?PHP all five units match and the result is 5, for <?= it is 3, and for
// <?xml the comparison fails at the x, leaving 2.
qsizetype CodeLexer::phpOpenTagLength(qsizetype at) const
{
    static constexpr char16_t php[] = u"<?php";
    if (at + 5 <= m_size) {
        qsizetype k = 0;
        while (k < 5 && lower(m_text[at + k]) == php[k])
            ++k;
        if (k == 5)
            return 5;
    }
    if (at + 2 < m_size && m_text[at + 2] == u'=')
        return 3;
    return 2;
}

// Returns just past a closing tag with the mode set to html, or else where the text ended or the
// scanner stopped.
qsizetype CodeLexer::lexCode(qsizetype from)
{
    SyntaxScanner& s = m_scanner;
    const bool isPhp = m_language == SyntaxLanguage::php;
    const bool isPython = m_language == SyntaxLanguage::python;
    const bool isJavaScript = m_language == SyntaxLanguage::javascript;
    // Units that may start a token; rules only ever start at one of them.
    static constexpr StopSet tokenStarts("</#?\"'`.$_0123456789"
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    qsizetype i = from;
    while (!s.stopped()) {
        i = tokenStarts.find(m_text, i, m_size);
        if (i >= m_size)
            break;
        const char16_t c = m_text[i];
        if (isLetter(c) || c == u'_' || c == u'$') {
            qsizetype end = i + 1;
            while (end < m_size && isWordPart(m_text[end]))
                ++end;
            // The whole word is looked up, so formula does not match for, and PHP's $class, looked
            // up with its dollar sign, does not match class. A word that is no keyword is left to
            // be painted with the plain text before the next token.
            if (m_keywords.contains(m_text + i, end - i, isPhp)) {
                s.paint(i, SyntaxRole::editorText);
                s.paint(end, SyntaxRole::syntaxKeyword);
            }
            i = end;
            continue;
        }
        const char16_t next = i + 1 < m_size ? m_text[i + 1] : 0;
        if (isPhp && c == u'<' && next == u'?') {
            const qsizetype end = i + phpOpenTagLength(i);
            s.paint(i, SyntaxRole::editorText);
            s.paint(end, SyntaxRole::syntaxKeyword);
            i = end;
        } else if ((!isPython && c == u'/' && next == u'/')
                   || (c == u'#' && (isPython || (isPhp && next != u'[')))) {
            // In Python // is floor division, and in PHP #[ opens an attribute, so neither begins
            // a comment.
            s.paint(i, SyntaxRole::editorText);
            i = s.lineComment(i, i + 1);
        } else if (isPhp && c == u'?' && next == u'>') {
            s.paint(i, SyntaxRole::editorText);
            s.paint(i + 2, SyntaxRole::syntaxKeyword);
            s.mode = html;
            return i + 2;
        } else if (!isPython && c == u'/' && next == u'*') {
            s.paint(i, SyntaxRole::editorText);
            i = s.blockComment(i, i + 2);
        } else if (isPython && (c == u'"' || c == u'\'') && next == c && i + 2 < m_size
                   && m_text[i + 2] == c) {
            // Tested before plain strings, which would take the first two quotes as an empty
            // string.
            s.paint(i, SyntaxRole::editorText);
            i = s.tripleString(i, i + 3, c);
        } else if (c == u'"' || c == u'\'' || (isJavaScript && c == u'`')) {
            s.paint(i, SyntaxRole::editorText);
            i = s.quotedString(i, i + 1, c, c != u'`' && !isPhp);
        } else if (isDigit(c) || (c == u'.' && isDigit(next))) {
            qsizetype end = i + 1;
            while (end < m_size && isNumberPart(m_text[end]))
                ++end;
            s.paint(i, SyntaxRole::editorText);
            s.paint(end, SyntaxRole::syntaxNumber);
            i = end;
        } else {
            // No rule took this unit, such as the slash of a division; it is painted later with
            // the plain text around it.
            ++i;
        }
    }
    // Plain text after the last token has no token to bring its painting about, so it is done
    // here.
    s.paint(i, SyntaxRole::editorText);
    return i;
}

}
