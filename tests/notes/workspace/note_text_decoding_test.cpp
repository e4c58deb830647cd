/*
 * Checks how the bytes of a note become text when nothing states their encoding. A byte order mark
 * decides first; without one come guesses at UTF-32 and UTF-16, then UTF-8, then Windows-1252 and
 * last Mac Roman. The order matters, because many inputs are valid in more than one of these. The
 * table runs whole inputs through the decoder, and the last test calls the two guessing functions
 * directly.
 */
#include "notes/workspace/note_text_decoding.h"

#include "support/byte_literals.h"

#include <gtest/gtest.h>

#include <optional>

namespace qm {

namespace {

using ByteLiterals::bytes;

struct DecodeCase {
    const char* name;
    QByteArray input;
    // No value means the bytes are refused, which differs from an empty text.
    std::optional<QString> expected;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class DecodeNoteText : public testing::TestWithParam<DecodeCase> { };

// A refusal comes from a mark whose bytes then prove invalid: the mark is taken at its word and no
// other encoding is tried. The unmarked inputs in the table all give some text.
TEST_P(DecodeNoteText, DecodesOrRefuses)
{
    const DecodeCase& c = GetParam();
    const auto text = decodeNoteText(c.input);
    // Stops the test when one side has a value and the other has none, so both can be dereferenced
    // below.
    ASSERT_EQ(text.has_value(), c.expected.has_value());
    if (text) {
        EXPECT_EQ(*text, *c.expected);
    }
}

const QString feff = QString(QChar(0xFEFF));

// FF FE 00 00 also begins with the UTF-16 mark FF FE, so the longer mark must be tested first, or
// the first character would be a zero. 41 00 42 00 is valid UTF-8 too, with zeros in the text; it
// gives "AB" because the guesses precede UTF-8. Five such bytes are no whole number of UTF-16
// units, so there the zeros stay. 81 has no character in Windows-1252, which sends the whole input
// to Mac Roman, not just that byte.
INSTANTIATE_TEST_SUITE_P(Table, DecodeNoteText, testing::Values(
    DecodeCase{"empty", {}, QString()},
    DecodeCase{"utf8_mark_alone", bytes({0xEF, 0xBB, 0xBF}), QString()},
    DecodeCase{"utf32le_mark", bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), QStringLiteral("A")},
    DecodeCase{"utf16le_mark", bytes({0xFF, 0xFE, 0x41, 0}), QStringLiteral("A")},
    DecodeCase{"utf16be_mark", bytes({0xFE, 0xFF, 0, 0x41, 0xD8, 0x3D, 0xDE, 0x00}), QStringLiteral("A😀")},
    DecodeCase{"utf32be_mark", bytes({0, 0, 0xFE, 0xFF, 0, 0x01, 0xF6, 0x00}), QStringLiteral("😀")},
    DecodeCase{"utf8_mark_then_invalid_is_not_retried", bytes({0xEF, 0xBB, 0xBF, 0xC9, 0x74, 0xE9}), std::nullopt},
    DecodeCase{"utf16_mark_then_odd_length", bytes({0xFF, 0xFE, 0x41, 0, 0x42}), std::nullopt},
    DecodeCase{"utf16_mark_then_lone_surrogate", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0}), std::nullopt},
    DecodeCase{"utf32_mark_then_beyond_unicode", bytes({0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0}), std::nullopt},
    DecodeCase{"two_utf8_marks_lose_both", bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 0x41}), QStringLiteral("A")},
    DecodeCase{"three_utf8_marks_keep_one", bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 0x41}),
               feff + QStringLiteral("A")},
    DecodeCase{"unmarked_utf16le_guess", bytes({0x41, 0, 0x42, 0}), QStringLiteral("AB")},
    DecodeCase{"unmarked_utf16be_guess", bytes({0, 0x41, 0, 0x42}), QStringLiteral("AB")},
    DecodeCase{"unmarked_utf32le_guess", bytes({0x41, 0, 0, 0, 0x42, 0, 0, 0}), QStringLiteral("AB")},
    DecodeCase{"unmarked_utf32be_guess", bytes({0, 0, 0x4E, 0x2D, 0, 0, 0x65, 0x87}), QStringLiteral("中文")},
    DecodeCase{"windows1252_fallback", bytes({0xC9, 0x74, 0xE9}), QStringLiteral("Été")},
    DecodeCase{"windows1252_high_table", bytes({0x80, 0x93, 0x94, 0x9F}), QStringLiteral("€“”Ÿ")},
    DecodeCase{"undefined_1252_byte_falls_to_mac_roman", bytes({0x81, 0x8E, 0xDB}), QStringLiteral("Åé€")},
    DecodeCase{"utf8_wins_over_1252", QByteArray("caf\xC3\xA9"), QStringLiteral("café")},
    DecodeCase{"overlong_utf8_is_not_utf8", bytes({0xC0, 0xAF}), QStringLiteral("À¯")},
    DecodeCase{"utf8_surrogate_is_not_utf8", bytes({0xED, 0xA0, 0x80}), QStringLiteral("í\u00A0€")},
    DecodeCase{"truncated_utf8_is_not_utf8", bytes({0x61, 0xE2, 0x82}), QStringLiteral("aâ‚")},
    DecodeCase{"crlf_and_cr_are_kept", QByteArray("a\r\nb\rc\n"), QStringLiteral("a\r\nb\rc\n")},
    DecodeCase{"odd_length_skips_utf16_guess", bytes({0x41, 0, 0x42, 0, 0x43}), QString::fromUtf16(u"A\0B\0C", 5)},
    // Guessed as UTF-32 and then UTF-16, valid as neither (nor UTF-8): Windows-1252.
    DecodeCase{"failed_guesses_fall_back", bytes({0x41, 0, 0x42, 0, 0x43, 0, 0, 0xDC}),
               QString::fromUtf16(u"A\0B\0C\0\0\u00DC", 8)}
), [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(NoteEncodingGuesses, NeedEnoughBytesOfTheRightLength)
{
    EXPECT_EQ(detectUTF32Encoding(bytes({0x41, 0, 0, 0})), std::nullopt) << "shorter than 8";
    // Ten bytes are enough, and the first eight look like UTF-32, but two are left over.
    EXPECT_EQ(detectUTF32Encoding(bytes({0x41, 0, 0, 0, 0x42, 0, 0, 0, 0x43, 0})), std::nullopt) << "not a multiple of 4";
    EXPECT_EQ(detectUTF16Encoding(bytes({0x41, 0, 0x42})), std::nullopt) << "odd length";
    // An even length is not sufficient: without zero bytes there is nothing to guess from.
    EXPECT_EQ(detectUTF16Encoding(QByteArray("plain text")), std::nullopt);
    // A zero at offset 1 or 2 counts for both sides; little-endian is tested first.
    EXPECT_EQ(detectUTF32Encoding(bytes({1, 0, 0, 1, 1, 0, 0, 1})), NoteTextEncoding::utf32LittleEndian);
}

}

}
