#pragma once

#include <QTextBlock>
#include <QTextBlockFormat>

namespace qm {

// How a plain-text view marks the paragraphs that go on with a line it shows
// cut (see LineEndingMap): the paragraph after a soft break carries a number
// in its block format that no other paragraph was given. Qt gives a new
// paragraph the format of the one it splits, so a paragraph that carries the
// same number as the one before it came from a split, and follows a real break.
namespace SoftLineBreak {

// The format of the paragraph after a new soft break; `number` is used once.
QTextBlockFormat format(quint64 number);

// The number a paragraph carries, or 0.
quint64 numberOf(const QTextBlock& block);

// Whether a soft break comes before the paragraph.
bool startsBlock(const QTextBlock& block);

}

}
