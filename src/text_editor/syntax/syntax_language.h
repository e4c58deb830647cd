#pragma once

#include <QString>

#include <optional>

namespace qm {

// The lexer a language name selects. Several names share a lexer ("html" and
// "xml"); names without a lexer ("markdown", unknown ones) select `none`.
enum class SyntaxLanguage : quint8 {
    none,
    markup,
    json,
    css,
    php,
    javascript,
    python,
    swift,
};

SyntaxLanguage syntaxLanguage(const std::optional<QString>& languageName);

}
