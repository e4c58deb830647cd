/*
 * Colors CSS in one forward loop: look ahead to a segment's terminator, decide from it which part
 * gets the keyword color, paint the segment and its terminator, then move past both. The block
 * depth is kept in the scanner and changes only after a segment is painted, so a declaration
 * closed by "}" still counts as inside its block. Painting only moves forward: before each token,
 * the plain or keyword coloring is painted up to the token's start.
 */
#include "text_editor/syntax/css_lexer.h"

#include "text_editor/syntax/syntax_characters.h"
#include "text_editor/syntax/syntax_scanner.h"

#include <algorithm>

namespace qm {

using namespace SyntaxCharacters;

namespace {
bool isTerminator(char16_t c) { return c == u'{' || c == u';' || c == u'}'; }
bool isAtNamePart(char16_t c) { return isLetter(c) || isDigit(c) || c == u'_' || c == u'-'; }
// Tests the units after the first one of a number or color. Letters take in units such as "px" and
// hexadecimal digits. A "." is left out, so "1.5em" is lexed as "1" and ".5em", both in the number
// role.
bool isNumberPart(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u'%' || c == u'-' || c == u'_';
}
bool isPropertyPart(char16_t c) { return isLetter(c) || isDigit(c) || c == u'-' || c == u'_'; }
}

CssLexer::CssLexer(SyntaxScanner& scanner)
    : m_scanner(scanner)
    , m_text(scanner.text)
    , m_size(scanner.size)
{
}

void CssLexer::lex()
{
    SyntaxScanner& s = m_scanner;
    qsizetype start = s.start();
    while (start < m_size && !s.stopped()) {
        const qsizetype end = segmentEnd(start);
        // 0 stands for the end of the text: such a last segment is no selector, but inside a block
        // it can still be a declaration.
        const char16_t terminator = end < m_size ? m_text[end] : 0;
        Range keyword;
        if (terminator == u'{')
            keyword = Range{start, end};
        else if (s.depth > 0 && terminator != u'{')
            keyword = declarationName(start, end);
        // The coloring depends on a terminator that may be several lines further on, so the whole
        // segment is painted under an anchor at its start.
        s.beginAnchor(start);
        segment(start, end, keyword);
        s.paint(std::min(end + 1, m_size), SyntaxRole::editorText);
        s.endAnchor();
        // A "}" with no open block leaves the depth at 0, so it never becomes negative.
        if (terminator == u'{')
            ++s.depth;
        else if (terminator == u'}' && s.depth > 0)
            --s.depth;
        start = end + 1;
    }
    s.finish();
}

// The first "{", ";" or "}" from `from` outside strings and comments, or the end.
qsizetype CssLexer::segmentEnd(qsizetype from) const
{
    static constexpr StopSet stops("{;}\"'/");
    qsizetype j = from;
    while ((j = stops.find(m_text, j, m_size)) < m_size) {
        const char16_t c = m_text[j];
        if (isTerminator(c))
            break;
        if (c == u'"' || c == u'\'') {
            ++j;
            // A backslash takes the next unit with it, so an escaped quote does not end the
            // string. As the text's last unit it moves j one past the end, which the min below
            // brings back. An unclosed string runs to the end of the text.
            while (j < m_size && m_text[j] != c)
                j = m_text[j] == u'\\' ? j + 2 : j + 1;
            j = std::min(j + 1, m_size);
        } else if (c == u'/' && j + 1 < m_size && m_text[j + 1] == u'*') {
            j = commentEnd(j + 2, m_size);
        } else {
            ++j;
        }
    }
    m_scanner.see(j);
    return j;
}

// After the first "*/" lying within [from, limit), or `limit`.
qsizetype CssLexer::commentEnd(qsizetype from, qsizetype limit) const
{
    for (qsizetype k = from; k + 1 < limit; ++k) {
        if (m_text[k] == u'*' && m_text[k + 1] == u'/')
            return k + 2;
    }
    return limit;
}

// The property name of the declaration [start, end): before its first colon
// outside comments, without white space and leading comments, and only when it
// is made of letters, digits, "-" and "_". Empty when there is none.
CssLexer::Range CssLexer::declarationName(qsizetype start, qsizetype end) const
{
    qsizetype colon = start;
    while (colon < end && m_text[colon] != u':') {
        if (m_text[colon] == u'/' && colon + 1 < end && m_text[colon + 1] == u'*')
            colon = commentEnd(colon + 2, end);
        else
            ++colon;
    }
    if (colon >= end)
        return {};
    qsizetype first = start;
    while (first < colon && isWhite(m_text[first]))
        ++first;
    while (first + 1 < colon && m_text[first] == u'/' && m_text[first + 1] == u'*') {
        first = commentEnd(first + 2, colon);
        while (first < colon && isWhite(m_text[first]))
            ++first;
    }
    qsizetype last = colon;
    while (last > first && isWhite(m_text[last - 1]))
        --last;
    if (first >= last)
        return {};
    for (qsizetype k = first; k < last; ++k) {
        if (!isPropertyPart(m_text[k]))
            return {};
    }
    return Range{first, last};
}

// Paints the segment's tokens over its keyword coloring.
void CssLexer::segment(qsizetype start, qsizetype end, Range keyword)
{
    SyntaxScanner& s = m_scanner;
    static constexpr StopSet tokenStarts("\"'/@#.0123456789");
    qsizetype j = start;
    while ((j = tokenStarts.find(m_text, j, end)) < end && !s.stopped()) {
        const char16_t c = m_text[j];
        const char16_t next = j + 1 < m_size ? m_text[j + 1] : 0;
        // Stays at j when the unit starts no token, such as the "." of a class selector or a lone
        // "@"; the loop then steps over it and leaves it to the coloring below.
        qsizetype tokenEnd = j;
        SyntaxRole role = SyntaxRole::syntaxString;
        if (c == u'"' || c == u'\'') {
            tokenEnd = j + 1;
            // Token scans may run to m_size because they cannot pass the segment's terminator:
            // segmentEnd() skipped the same strings and comments, and neither at-names nor numbers
            // contain a terminator.
            while (tokenEnd < m_size && m_text[tokenEnd] != c)
                tokenEnd = m_text[tokenEnd] == u'\\' ? tokenEnd + 2 : tokenEnd + 1;
            tokenEnd = std::min(tokenEnd + 1, m_size);
        } else if (c == u'/' && next == u'*') {
            tokenEnd = commentEnd(j + 2, m_size);
            role = SyntaxRole::syntaxComment;
        } else if (c == u'@') {
            tokenEnd = j + 1;
            while (tokenEnd < m_size && isAtNamePart(m_text[tokenEnd]))
                ++tokenEnd;
            if (tokenEnd == j + 1)
                tokenEnd = j;
            role = SyntaxRole::syntaxKeyword;
        } else if (isDigit(c) || (c == u'#' && (isDigit(next) || isHexLetter(next)))
                   || (c == u'.' && isDigit(next))) {
            tokenEnd = j + 1;
            while (tokenEnd < m_size && isNumberPart(m_text[tokenEnd]))
                ++tokenEnd;
            role = SyntaxRole::syntaxNumber;
        }
        if (tokenEnd == j) {
            ++j;
            continue;
        }
        paintBelowToken(j, keyword);
        s.paint(tokenEnd, role);
        j = tokenEnd;
    }
    paintBelowToken(end, keyword);
}

// Paints from the last painted position to `end` in the segment's keyword
// coloring.
void CssLexer::paintBelowToken(qsizetype end, Range keyword)
{
    SyntaxScanner& s = m_scanner;
    // Relies on paint() adding nothing for an end already passed. In "a{width: 10px}" the name is
    // [2, 7) and the number starts at 9: the calls paint to 2 plain, to 7 as keyword and to 9
    // plain. An empty range {0, 0} leaves only the last call effective.
    s.paint(std::min(keyword.start, end), SyntaxRole::editorText);
    s.paint(std::min(keyword.end, end), SyntaxRole::syntaxKeyword);
    s.paint(end, SyntaxRole::editorText);
}

}
