#pragma once

#include <QList>
#include <QStringView>

#include <functional>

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
// Calls `visit` with each of those pieces in turn, without keeping them: a
// long text's list of pieces is a big allocation for a count.
void forEachPieceBetweenWhitespace(QStringView text, const std::function<void(QStringView)>& visit);

// splitOnWhitespace(text).size(), without making the pieces.
qsizetype wordCount(QStringView text);

// Number of extended grapheme clusters (user-perceived characters); CR LF counts as one.
qsizetype graphemeClusterCount(QStringView text);

// Whether a text may be cut at `position` and both counts taken of each side
// apart: the characters add up to those of the whole, and the words too but
// for the one word the cut splits (wordsJoinedAt). True at the ends, after a
// line feed and between two ASCII units other than CR LF; false at some other
// positions where it would hold too.
bool isCountBoundary(QStringView text, qsizetype position);
// 1 when a count boundary at `position` falls inside a word, else 0.
int wordsJoinedAt(QStringView text, qsizetype position);

// Code units of leading whitespace characters, and of trailing ones after them.
qsizetype leadingWhitespaceLength(QStringView text);
qsizetype trailingWhitespaceLength(QStringView text);

}

}
