#include "platform/soft_line_break.h"

#include <QTextFormat>

namespace qm {

namespace SoftLineBreak {

namespace {
constexpr int kNumberProperty = QTextFormat::UserProperty + 0x5B;
}

QTextBlockFormat format(quint64 number)
{
    // As a double: Qt finds a format in its collection by a hash that ignores
    // the value of 64-bit integers, so thousands of them would be compared one
    // by one.
    QTextBlockFormat format;
    format.setProperty(kNumberProperty, double(number));
    return format;
}

quint64 numberOf(const QTextBlock& block)
{
    return block.isValid() ? quint64(block.blockFormat().doubleProperty(kNumberProperty)) : 0;
}

bool startsBlock(const QTextBlock& block)
{
    const quint64 number = numberOf(block);
    return number != 0 && numberOf(block.previous()) != number;
}

}

}
