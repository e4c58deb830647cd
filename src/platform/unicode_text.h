#pragma once

#include <QList>
#include <QStringView>

namespace qm {

// Unicode text helpers shared by the note statistics and the text editor's
// word count. Positions are UTF-16 code units.
namespace UnicodeText {

// Whether the code point has the Unicode White_Space property.
bool isWhitespace(char32_t codePoint);

// Whether the code point extends the grapheme cluster before it (combining
// marks, joiners, variation selectors), so a space followed by one still
// counts as one whitespace character.
bool isGraphemeExtender(char32_t codePoint);

// Pieces of `text` between runs of whitespace characters; empty pieces are
// left out. The views point into `text`, which must outlive them.
QList<QStringView> splitOnWhitespace(QStringView text);

// Number of extended grapheme clusters (user-perceived characters); CR LF counts as one.
qsizetype graphemeClusterCount(QStringView text);

// Code units of leading whitespace characters, and of trailing ones after them.
qsizetype leadingWhitespaceLength(QStringView text);
qsizetype trailingWhitespaceLength(QStringView text);

}

}
