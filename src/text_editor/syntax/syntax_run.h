#pragma once

#include <QtGlobal>

namespace qm {

// The color roles a lexer gives to text; each names a color of the theme.
// Text without a run keeps `editorText`.
enum class SyntaxRole : quint8 {
    editorText,
    syntaxKeyword,
    syntaxString,
    syntaxComment,
    syntaxNumber,
};

// A stretch of text in one color role, in UTF-16 code units of the whole text.
struct SyntaxRun {
    qsizetype start = 0;
    qsizetype length = 0;
    SyntaxRole role = SyntaxRole::editorText;

    qsizetype end() const { return start + length; }
    bool operator==(const SyntaxRun&) const = default;
};

}
