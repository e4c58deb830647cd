/*
 * Counts words and characters of Markdown text. For words, a copy of the text is first stripped of
 * syntax that would be miscounted, then cut at whitespace, and a piece counts only if it holds a
 * letter or number. Characters are counted on the untouched text.
 */
#include "notes/document/note_text_statistics.h"

#include "platform/unicode_text.h"

#include <QRegularExpression>

namespace qm {

namespace {

const QRegularExpression& linkTargetExpression()
{
    // Matches from the "]" through the ")", without crossing a line: "[my site](a/b)" shrinks to
    // "[my site]" and counts as two words.
    static const QRegularExpression expression(QStringLiteral("\\]\\([^)\\n]*\\)"));
    return expression;
}

const QRegularExpression& htmlTagExpression()
{
    static const QRegularExpression expression(QStringLiteral("</?[A-Za-z][^>\\n]*>"));
    return expression;
}

// A box right after a list marker at a line start; \s and \d in their Unicode sense.
const QRegularExpression& checklistBoxExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("^(\\s*(?:[-*+]|\\d+[.)])\\s+)\\[[ xX]\\]"),
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// Alphabetic letters and numbers; the circled and squared Latin letters are
// symbols by category but alphabetic by property.
bool isLetterOrNumber(char32_t c)
{
    return QChar::isLetterOrNumber(c) || (c >= 0x24B6 && c <= 0x24E9) || (c >= 0x1F130 && c <= 0x1F149)
        || (c >= 0x1F150 && c <= 0x1F169) || (c >= 0x1F170 && c <= 0x1F189);
}

bool containsLetterOrNumber(QStringView piece)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        char32_t c = piece[i].unicode();
        // Letters beyond the 16-bit range arrive as two units and must be joined before they can
        // be classified; a lone surrogate is tested as it is.
        if (piece[i].isHighSurrogate() && i + 1 < piece.size() && piece[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(piece[i], piece[i + 1]);
            ++i;
        }
        if (isLetterOrNumber(c))
            return true;
    }
    return false;
}

}

NoteTextStatistics NoteTextStatistics::count(const QString& text)
{
    return {countWords(text), UnicodeText::graphemeClusterCount(text)};
}

qsizetype NoteTextStatistics::countWords(const QString& text)
{
    QString prose = text;
    if (prose.contains(QLatin1String("](")))
        prose.replace(linkTargetExpression(), QStringLiteral("]"));
    // A tag becomes a space, not nothing, so that "one<br>two" stays two words.
    if (prose.contains(QLatin1Char('<')))
        prose.replace(htmlTagExpression(), QStringLiteral(" "));
    // Only the box goes, the captured marker stays. Otherwise the x of "- [x] milk" would count as
    // a word.
    if (prose.contains(QLatin1Char('[')))
        prose.replace(checklistBoxExpression(), QStringLiteral("\\1"));

    qsizetype words = 0;
    UnicodeText::forEachPieceBetweenWhitespace(prose, [&](QStringView piece) {
        if (containsLetterOrNumber(piece))
            ++words;
    });
    return words;
}

QList<QStringView> NoteTextStatistics::splitOnWhitespace(QStringView text)
{
    return UnicodeText::splitOnWhitespace(text);
}

}
