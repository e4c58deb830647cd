#pragma once

#include <QtGlobal>

namespace qm {

class SyntaxScanner;

// JSON: strings (keys and values alike), numbers and the literals true, false
// and null.
class JsonLexer {
public:
    explicit JsonLexer(SyntaxScanner& scanner);
    void lex();

private:
    SyntaxScanner& m_scanner;
};

}
