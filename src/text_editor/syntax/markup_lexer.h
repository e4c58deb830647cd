#pragma once

#include <QtGlobal>

namespace qm {

class SyntaxScanner;

// HTML and XML: tags, attribute names and values, comments. Inside PHP it lexes
// the text outside the PHP tags, where a "<?" ends the text it may look at.
class MarkupLexer {
public:
    MarkupLexer(SyntaxScanner& scanner, bool insidePhp);

    // Lexes from `from` (between tokens) up to the end of the text, or inside
    // PHP up to the next "<?"; returns where it stopped.
    qsizetype lex(qsizetype from);
    // Finishes a comment resumed at a line start; returns its end.
    qsizetype resumeComment(qsizetype from);

private:
    bool isPhpOpen(qsizetype position) const;
    qsizetype comment(qsizetype tokenStart, qsizetype from);
    qsizetype tagEnd(qsizetype from) const;
    void tag(qsizetype start, qsizetype end);

    SyntaxScanner& m_scanner;
    const char16_t* const m_text;
    const qsizetype m_size;
    const bool m_insidePhp;
};

}
