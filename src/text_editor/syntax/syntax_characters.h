#pragma once

#include <QtGlobal>

namespace qm {

// Character tests shared by the lexers. They compare single UTF-16 units and
// know only ASCII: a letter is A-Z or a-z, white space is space, tab, line feed
// or carriage return.
namespace SyntaxCharacters {

constexpr bool isLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }
constexpr bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool isHexLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'f'; }
constexpr bool isWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
// A unit after which a line may start (see SyntaxCheckpoint).
constexpr bool isBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029; }
constexpr bool isWordPart(char16_t c) { return isLetter(c) || isDigit(c) || c == u'$' || c == u'_'; }
constexpr char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c; }

// A 128-entry table of ASCII units a lexer stops at; every other unit, non-ASCII
// included, is skipped over.
struct StopSet {
    bool stops[128] = {};
    constexpr explicit StopSet(const char* units)
    {
        for (; *units; ++units)
            stops[int(*units)] = true;
    }
    constexpr bool contains(char16_t c) const { return c < 128 && stops[c]; }
    // The first unit from `from` in the set, or `size`.
    qsizetype find(const char16_t* text, qsizetype from, qsizetype size) const
    {
        while (from < size && !contains(text[from]))
            ++from;
        return from;
    }
};

}

}
