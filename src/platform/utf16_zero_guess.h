#pragma once

#include "platform/text_encoding.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace qm {

// How sure a guess of UTF-16 from zero bytes must be. The modes read files
// by different rules, so each names its own.
struct Utf16ZeroRule {
    // Shorter bytes give no guess; so do odd lengths where `wholeUnitsOnly`.
    qsizetype minimumLength = 1;
    bool wholeUnitsOnly = false;
    // The share of code units whose high byte must be zero; compared as a
    // ratio, or with the count it asks for rounded down when `roundsDown`.
    double minimumShare = 0.5;
    bool roundsDown = false;
};

// UTF-16 little- or big-endian when the zero bytes sit mostly at odd or even
// offsets: at least `rule.minimumShare` of the units on that side, and more
// than twice the share on the other. Only a guess: callers still decode.
std::optional<TextEncoding> guessUtf16FromZeros(QByteArrayView bytes, const Utf16ZeroRule& rule);

}
