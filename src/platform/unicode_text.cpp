#include "platform/unicode_text.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace qm {

namespace UnicodeText {

namespace {

// The code point at `index` and its length in code units (a lone surrogate stands for itself).
char32_t codePointAt(QStringView text, qsizetype index, qsizetype* length)
{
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
        if (!isGraphemeExtender(codePoint) || text[index] == QLatin1Char('\n') || text[index] == QLatin1Char('\r'))
            break;
        end += next;
    }
    return end - index;
}

}

bool isWhitespace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool isGraphemeExtender(char32_t c)
{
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

QList<QStringView> splitOnWhitespace(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype pieceStart = 0;
    qsizetype index = 0;
    while (index < text.size()) {
        const qsizetype separator = whitespaceCharacterLength(text, index);
        if (separator == 0) {
            qsizetype length = 0;
            codePointAt(text, index, &length);
            index += length;
            continue;
        }
        if (index > pieceStart)
            pieces.append(text.mid(pieceStart, index - pieceStart));
        index += separator;
        pieceStart = index;
    }
    if (index > pieceStart)
        pieces.append(text.mid(pieceStart, index - pieceStart));
    return pieces;
}

qsizetype graphemeClusterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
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
        while (isGraphemeExtender(codePoint) && start - length > 0) {
            start -= length;
            codePoint = codePointBefore(text, start, &length);
        }
        start -= length;
        if (start > 0 && text[start] == QLatin1Char('\n') && text[start - 1] == QLatin1Char('\r'))
            --start;
        if (whitespaceCharacterLength(text, start) != end - start)
            break;
        end = start;
    }
    return text.size() - end;
}

}

}
