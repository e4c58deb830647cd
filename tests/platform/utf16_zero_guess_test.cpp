/*
 * Checks how guessUtf16FromZeros tells UTF-16 from other bytes by where the zero bytes lie: zeros
 * in the second byte of each pair suggest little-endian, zeros in the first big-endian. The same
 * rows are run under two rules with different thresholds, and each row names the answer expected
 * from both. nullopt means no guess.
 */
#include "platform/utf16_zero_guess.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

namespace qm {

namespace {

// The text editor's rule and the notes' rule, as their callers name them.
constexpr Utf16ZeroRule kEditor{.minimumLength = 1, .wholeUnitsOnly = false, .minimumShare = 0.3, .roundsDown = false};
// Rounding down matters for odd counts: half of 5 units is 2.5, which becomes 2, so two zeros are
// enough.
constexpr Utf16ZeroRule kNotes{.minimumLength = 4, .wholeUnitsOnly = true, .minimumShare = 0.5, .roundsDown = true};

// `units` ASCII code units, the first `zeros` of them with a zero high byte.
QByteArray littleEndianUnits(int units, int zeros)
{
    // The low byte comes first: 'a' and then zero for a plain ASCII unit, or 'b' for a unit whose
    // high byte is not zero.
    QByteArray bytes;
    for (int i = 0; i < units; ++i)
        bytes.append('a').append(i < zeros ? '\0' : 'b');
    return bytes;
}

}

TEST(Utf16ZeroGuess, EachRuleDecidesOnItsOwnThreshold)
{
    using E = TextEncoding;
    // Three zeros in ten units meet the editor's 0.3 but not the notes' 0.5; two in ten meet
    // neither. Five bytes fail the notes' rule as they are not whole units, and a single unit is
    // below its minimum length. Zeros on both sides point to neither byte order. Literals with
    // zero bytes carry their length, or they would end at the first zero.
    struct Row {
        const char* name;
        QByteArray bytes;
        std::optional<E> editor;
        std::optional<E> notes;
    } rows[] = {
        {"no zeros", QByteArray("plain text"), std::nullopt, std::nullopt},
        {"empty", QByteArray(), std::nullopt, std::nullopt},
        {"all little-endian", littleEndianUnits(4, 4), E::utf16LittleEndian, E::utf16LittleEndian},
        {"big-endian", QByteArray("\0a\0b\0c\0d", 8), E::utf16BigEndian, E::utf16BigEndian},
        {"three in ten", littleEndianUnits(10, 3), E::utf16LittleEndian, std::nullopt},
        {"five in ten", littleEndianUnits(10, 5), E::utf16LittleEndian, E::utf16LittleEndian},
        {"two in five, rounded down", littleEndianUnits(5, 2), E::utf16LittleEndian, E::utf16LittleEndian},
        {"two in ten", littleEndianUnits(10, 2), std::nullopt, std::nullopt},
        {"odd length", QByteArray("a\0b\0c", 5), E::utf16LittleEndian, std::nullopt},
        {"one unit", QByteArray("a\0", 2), E::utf16LittleEndian, std::nullopt},
        {"zeros on both sides", QByteArray("\0\0\0\0ab", 6), std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(guessUtf16FromZeros(row.bytes, kEditor), row.editor) << row.name;
        EXPECT_EQ(guessUtf16FromZeros(row.bytes, kNotes), row.notes) << row.name;
    }
}

}
