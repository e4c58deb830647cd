/*
 * Finds whitespace, words and grapheme clusters in UTF-16 text. Splitting and the leading and
 * trailing lengths share one notion of a whitespace character, built from isWhitespace() and
 * isGraphemeExtender(). wordCount() applies the same rule in a single pass of its own, so a change
 * to one has to be made in the other. isCountBoundary() and wordsJoinedAt() let a caller count a
 * text in parts and add up the results.
 */
#include "platform/unicode_text.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace qm {

namespace UnicodeText {

namespace {

// The code point at `index` and its length in code units (a lone surrogate stands for itself).
char32_t codePointAt(QStringView text, qsizetype index, qsizetype* length)
{
    // `index` must lie inside the text. D83D DE00 gives U+1F600 and length 2; a D83D at the very
    // end gives itself and length 1.
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(unit, text[index + 1]);
    }
    *length = 1;
    return unit.unicode();
}

// The code point ending just before `end` and its length in code units.
char32_t codePointBefore(QStringView text, qsizetype end, qsizetype* length)
{
    // Needs an `end` of at least 1, since the unit before it is read unchecked.
    const QChar unit = text[end - 1];
    if (unit.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(text[end - 2], unit);
    }
    *length = 1;
    return unit.unicode();
}

// Length of the whitespace character (a White_Space code point and what extends it) at `index`, or 0.
qsizetype whitespaceCharacterLength(QStringView text, qsizetype index)
{
    qsizetype length = 0;
    if (!isWhitespace(codePointAt(text, index, &length)))
        return 0;
    qsizetype end = index + length;
    // CR LF is one character; anything else may carry extenders.
    if (text[index] == QLatin1Char('\r') && end < text.size() && text[end] == QLatin1Char('\n'))
        return 2;
    while (end < text.size()) {
        qsizetype next = 0;
        const char32_t codePoint = codePointAt(text, end, &next);
        // LF and CR take in no extenders, so a U+0301 after a line feed starts a piece of its own.
        if (!isGraphemeExtender(codePoint) || text[index] == QLatin1Char('\n') || text[index] == QLatin1Char('\r'))
            break;
        end += next;
    }
    return end - index;
}

}

bool isWhitespace(char32_t c)
{
    // U+200B and U+FEFF are absent, so they count as part of a word.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool isGraphemeExtender(char32_t c)
{
    // U+200D is a format character, not a mark, so the category test below would miss it.
    if (c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// The views point into `text`, so its buffer must outlive the list.
QList<QStringView> splitOnWhitespace(QStringView text)
{
    QList<QStringView> pieces;
    forEachPieceBetweenWhitespace(text, [&](QStringView piece) { pieces.append(piece); });
    return pieces;
}

void forEachPieceBetweenWhitespace(QStringView text, const std::function<void(QStringView)>& visit)
{
    qsizetype pieceStart = 0;
    qsizetype index = 0;
    while (index < text.size()) {
        const qsizetype separator = whitespaceCharacterLength(text, index);
        if (separator == 0) {
            qsizetype length = 0;
            codePointAt(text, index, &length);
            // Steps over a whole code point, so a surrogate pair is not entered in the middle.
            index += length;
            continue;
        }
        // Neighbouring whitespace characters leave an empty gap, which is skipped: "  ab  c"
        // visits "ab" and "c".
        if (index > pieceStart)
            visit(text.mid(pieceStart, index - pieceStart));
        index += separator;
        pieceStart = index;
    }
    if (index > pieceStart)
        visit(text.mid(pieceStart, index - pieceStart));
}

qsizetype wordCount(QStringView text)
{
    // A piece starts at a unit that is not part of a whitespace character
    // where the one before it is; a whitespace character is a White_Space
    // code point and the extenders after it (none after LF or CR).
    qsizetype count = 0;
    bool inPiece = false;
    bool absorbsExtenders = false;
    const qsizetype n = text.size();
    for (qsizetype index = 0; index < n;) {
        const char16_t unit = text[index].unicode();
        // No ASCII unit is an extender or half of a surrogate pair, so it is settled without
        // decoding.
        if (unit < 0x80) {
            const bool space = unit == 0x20 || (unit >= 0x09 && unit <= 0x0D);
            if (space) {
                inPiece = false;
                // In "a", space, U+0301, "b" the space absorbs the mark, and "b" starts the second
                // word.
                absorbsExtenders = unit != u'\n' && unit != u'\r';
            } else {
                count += !inPiece;
                inPiece = true;
                absorbsExtenders = false;
            }
            ++index;
            continue;
        }
        qsizetype length = 0;
        const char32_t codePoint = codePointAt(text, index, &length);
        index += length;
        if (isWhitespace(codePoint)) {
            inPiece = false;
            absorbsExtenders = true;
        } else if (!(absorbsExtenders && isGraphemeExtender(codePoint))) {
            // An extender at the very start of the text lands here too and begins a piece, as only
            // whitespace sets absorbsExtenders.
            count += !inPiece;
            inPiece = true;
            absorbsExtenders = false;
        }
    }
    return count;
}

// Whether the text can be cut at `position` and its parts counted apart: cluster counts then add
// up, and word counts do once wordsJoinedAt() is taken off. The test is cautious and also refuses
// places where a cut would do, such as between two accented letters.
bool isCountBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const char16_t before = text[position - 1].unicode();
    const char16_t after = text[position].unicode();
    if (before == u'\n')
        return true;
    return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
}

// How many words too many the two parts give when counted apart: "ab cd" cut at 1 gives 1 + 2, and
// less 1 that is 2. Only ASCII neighbours are examined, so the answer holds at positions
// isCountBoundary() accepts.
int wordsJoinedAt(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return 0;
    auto isWordUnit = [](char16_t unit) { return unit < 0x80 && unit != 0x20 && !(unit >= 0x09 && unit <= 0x0D); };
    return isWordUnit(text[position - 1].unicode()) && isWordUnit(text[position].unicode()) ? 1 : 0;
}

qsizetype graphemeClusterCount(QStringView text)
{
    // ASCII stands alone (but for CR LF); the boundary finder only sees the
    // stretches around other units, each from and to a position where
    // clusters always break.
    auto finderCount = [](QStringView piece) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece.data(), piece.size());
        qsizetype count = 0;
        // toNextBoundary() gives -1 once past the end; each stop before that closes one cluster.
        while (finder.toNextBoundary() > 0)
            ++count;
        return count;
    };
    // Tests the same condition as isCountBoundary(), so counts of parts cut there add up to the
    // whole.
    auto breaksBefore = [&text](qsizetype i) {
        if (i <= 0 || i >= text.size())
            return true;
        const char16_t before = text[i - 1].unicode();
        const char16_t after = text[i].unicode();
        return before == u'\n' || (before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n'));
    };
    const qsizetype n = text.size();
    qsizetype count = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t unit = text[i].unicode();
        const char16_t next = i + 1 < n ? text[i + 1].unicode() : 0;
        if (unit == u'\r' && next == u'\n') {
            ++count;
            i += 2;
            continue;
        }
        // For the last unit `next` is 0 and passes as ASCII, so a final letter is counted here.
        if (unit < 0x80 && next < 0x80) {
            ++count;
            ++i;
            continue;
        }
        // For "e", U+0301, "x" the stretch runs to the end of the text, since a mark beside "x" is
        // no certain break; the finder then counts 2.
        qsizetype end = i + 1;
        while (!breaksBefore(end))
            ++end;
        count += finderCount(text.mid(i, end - i));
        i = end;
    }
    return count;
}

qsizetype leadingWhitespaceLength(QStringView text)
{
    qsizetype index = 0;
    while (index < text.size()) {
        const qsizetype length = whitespaceCharacterLength(text, index);
        if (length == 0)
            break;
        index += length;
    }
    // In code units; equal to text.size() when the text is all whitespace.
    return index;
}

qsizetype trailingWhitespaceLength(QStringView text)
{
    // Walk back over extenders to the code point that starts each character.
    qsizetype end = text.size();
    while (end > 0) {
        qsizetype start = end;
        qsizetype length = 0;
        char32_t codePoint = codePointBefore(text, start, &length);
        // Ends at the first code point of the text even if that is an extender.
        while (isGraphemeExtender(codePoint) && start - length > 0) {
            start -= length;
            codePoint = codePointBefore(text, start, &length);
        }
        start -= length;
        // The forward measure below takes CR LF as one character, so it has to start at the CR.
        if (start > 0 && text[start] == QLatin1Char('\n') && text[start - 1] == QLatin1Char('\r'))
            --start;
        // Measuring forward must cover exactly the stretch walked back: "a", space, U+0301 gives 2
        // both ways, but "a", LF, U+0301 gives 1 against 2, so nothing there is trailing
        // whitespace.
        if (whitespaceCharacterLength(text, start) != end - start)
            break;
        end = start;
    }
    return text.size() - end;
}

}

}
