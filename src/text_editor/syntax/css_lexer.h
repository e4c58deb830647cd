#pragma once

#include <QtGlobal>

namespace qm {

class SyntaxScanner;

// CSS: selectors, property names and at-rules as keywords, strings, comments,
// numbers and hexadecimal colors.
//
// The text is cut into segments at "{", ";" and "}" outside strings and
// comments. A segment ended by "{" is a selector; inside a block a segment ended
// by ";", "}" or the end of the text is a declaration whose name is colored.
// Strings, comments, numbers and at-rules go over that coloring.
class CssLexer {
public:
    explicit CssLexer(SyntaxScanner& scanner);
    void lex();

private:
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    qsizetype segmentEnd(qsizetype from) const;
    qsizetype commentEnd(qsizetype from, qsizetype limit) const;
    Range declarationName(qsizetype start, qsizetype end) const;
    void segment(qsizetype start, qsizetype end, Range keyword);
    void paintBelowToken(qsizetype end, Range keyword);

    SyntaxScanner& m_scanner;
    const char16_t* const m_text;
    const qsizetype m_size;
};

}
