#pragma once

#include "text_editor/syntax/syntax_language.h"

#include <QtGlobal>

namespace qm {

class KeywordSet;
class SyntaxScanner;

// PHP, JavaScript, Python and Swift source: comments, strings, numbers and the
// language's keywords. In PHP the text outside the PHP tags is markup.
class CodeLexer {
public:
    explicit CodeLexer(SyntaxScanner& scanner);
    void lex();

    // PHP starts outside its tags.
    enum Mode : quint8 { html = 0, code = 1 };

private:
    qsizetype resume();
    // Lexes code from `from` up to the end, or in PHP up to the end of a "?>";
    // returns where it stopped.
    qsizetype lexCode(qsizetype from);
    qsizetype phpOpenTagLength(qsizetype at) const;

    SyntaxScanner& m_scanner;
    const char16_t* const m_text;
    const qsizetype m_size;
    const SyntaxLanguage m_language;
    const KeywordSet& m_keywords;
};

}
