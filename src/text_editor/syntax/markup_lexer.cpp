/*
 * Colors markup by searching for "<" and deciding there between a PHP opening, a comment, a tag
 * and plain text. A tag is painted only after tagEnd() has found its ">", so an unfinished one
 * stays plain. Comments may span many lines and are painted line by line as a continuation, which
 * lets lexing resume inside them.
 */
#include "text_editor/syntax/markup_lexer.h"

#include "text_editor/syntax/syntax_characters.h"
#include "text_editor/syntax/syntax_scanner.h"

namespace qm {

using namespace SyntaxCharacters;

namespace {
bool isNameStart(char16_t c) { return isLetter(c) || c == u':' || c == u'_'; }
bool isNameCharacter(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u':' || c == u'_' || c == u'-' || c == u'.';
}
}

MarkupLexer::MarkupLexer(SyntaxScanner& scanner, bool insidePhp)
    : m_scanner(scanner)
    , m_text(scanner.text)
    , m_size(scanner.size)
    , m_insidePhp(insidePhp)
{
}

bool MarkupLexer::isPhpOpen(qsizetype position) const
{
    return m_insidePhp && m_text[position] == u'<' && position + 1 < m_size
           && m_text[position + 1] == u'?';
}

qsizetype MarkupLexer::lex(qsizetype from)
{
    qsizetype i = from;
    while (i < m_size && !m_scanner.stopped()) {
        while (i < m_size && m_text[i] != u'<')
            ++i;
        m_scanner.paint(i, SyntaxRole::editorText);
        if (i >= m_size || isPhpOpen(i))
            return i;
        // Scanning starts after the four opening units, so the dashes of "<!-->" do not also close
        // the comment.
        if (i + 4 <= m_size && m_text[i + 1] == u'!' && m_text[i + 2] == u'-' && m_text[i + 3] == u'-') {
            i = comment(i, i + 4);
            continue;
        }
        const qsizetype end = tagEnd(i);
        // This "<" opens no tag, as in "a < b <i>"; step over it alone so that the next "<" gets
        // its own chance.
        if (end < 0) {
            ++i;
            continue;
        }
        tag(i, end);
        i = end + 1;
    }
    return i;
}

qsizetype MarkupLexer::resumeComment(qsizetype from)
{
    // There is no opening to skip, so the token and the scan both start at the resumed position.
    return comment(from, from);
}

// A comment runs to after "-->", or to the end of what the lexer may look at.
qsizetype MarkupLexer::comment(qsizetype tokenStart, qsizetype from)
{
    m_scanner.beginContinuation(SyntaxScanner::Context::markupComment, tokenStart);
    qsizetype end = m_size;
    for (qsizetype j = from; j < m_size && !m_scanner.stopped(); ++j) {
        const char16_t c = m_text[j];
        if (c == u'-' && j + 2 < m_size && m_text[j + 1] == u'-' && m_text[j + 2] == u'>') {
            end = j + 3;
            break;
        }
        // In PHP mode a "<?" ends the comment too; the returned position is that of the "<", which
        // is left for the caller.
        if (isPhpOpen(j)) {
            end = j;
            break;
        }
        // Painting up to each line start as it is reached lets the scanner stop there instead of
        // after the whole comment.
        if (isBreak(c))
            m_scanner.paint(j + 1, SyntaxRole::syntaxComment);
    }
    m_scanner.paint(end, SyntaxRole::syntaxComment);
    m_scanner.endContinuation();
    return end;
}

// The ">" that closes the tag opened at `from`, skipping quoted parts; -1 when a
// "<" or the end comes first.
qsizetype MarkupLexer::tagEnd(qsizetype from) const
{
    char16_t quote = 0;
    for (qsizetype j = from + 1; j < m_size; ++j) {
        const char16_t c = m_text[j];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else if (isPhpOpen(j)) {
                m_scanner.see(j + 1);
                return -1;
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'<') {
            m_scanner.see(j);
            return -1;
        } else if (c == u'>') {
            m_scanner.see(j);
            return j;
        }
    }
    m_scanner.see(m_size);
    return -1;
}

// Colors the tag [start, end]: the tag as a keyword, over it the attribute names
// as numbers and their values as strings.
void MarkupLexer::tag(qsizetype start, qsizetype end)
{
    // For `<a href="x">` the calls paint to 3 as keyword, to 7 as number, to 8 as keyword for the
    // "=", to 11 as string and to 12 as keyword again.
    SyntaxScanner& s = m_scanner;
    s.beginAnchor(start);
    qsizetype j = start + 1;
    if (j < end && m_text[j] == u'/')
        j = start + 2;
    // Without a name, as in "<!DOCTYPE html>", no attributes are looked for and the whole tag gets
    // the keyword color.
    if (j < end && isNameStart(m_text[j])) {
        while (j < end && isNameCharacter(m_text[j]))
            ++j;
        while (j < end) {
            while (j < end && (isWhite(m_text[j]) || m_text[j] == u'/'))
                ++j;
            qsizetype k = j;
            while (k < end && isNameCharacter(m_text[k]))
                ++k;
            // No name starts here, for instance at a stray "=" or quote. Moving on by one unit
            // keeps the loop from standing still.
            if (k == j) {
                ++j;
                continue;
            }
            s.paint(j, SyntaxRole::syntaxKeyword);
            s.paint(k, SyntaxRole::syntaxNumber);
            qsizetype m = k;
            while (m < end && isWhite(m_text[m]))
                ++m;
            // An attribute without a value, or with "=" as the last unit before the ">". Going on
            // from m lets the next word be read as a new name.
            if (!(m < end && m_text[m] == u'=' && m + 1 < end)) {
                j = m;
                continue;
            }
            qsizetype v = m + 1;
            while (v < end && isWhite(m_text[v]))
                ++v;
            if (v >= end)
                break;
            // Stands if the closing quote is not found before the tag's end.
            qsizetype valueEnd = end;
            const char16_t first = m_text[v];
            if (first == u'"' || first == u'\'') {
                for (qsizetype w = v + 1; w < end; ++w) {
                    if (m_text[w] == first) {
                        valueEnd = w + 1;
                        break;
                    }
                }
            } else {
                valueEnd = v;
                // Only white space ends an unquoted value, so the slashes in href=a/b belong to
                // it.
                while (valueEnd < end && !isWhite(m_text[valueEnd]))
                    ++valueEnd;
            }
            s.paint(v, SyntaxRole::syntaxKeyword);
            s.paint(valueEnd, SyntaxRole::syntaxString);
            j = valueEnd;
        }
    }
    s.paint(end + 1, SyntaxRole::syntaxKeyword);
    s.endAnchor();
}

}
