/*
 * Checks a codec that converts between bytes and text in a named encoding and gives nullopt rather
 * than replacement characters when the input does not fit. The tests feed decode malformed bytes,
 * feed encode text the encoding cannot hold, and send valid data both ways to compare it byte for
 * byte. Separate byte checks, such as isWellFormedUtf8 and hasC1Byte, are tried at each position
 * of a buffer. Many inputs are longer than 16 bytes, so that both the block-wise paths and the
 * short tails are run.
 */
#include "platform/strict_text_codec.h"

#include "support/byte_literals.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSet>

namespace qm {

using namespace std::literals;

namespace {

using ByteLiterals::bytes;
using ByteLiterals::text;
using ByteLiterals::hex;

using E = TextEncoding;

TEST(StrictTextCodec, InvalidBytesGiveNoText)
{
    struct Row {
        const char* name;
        QByteArray data;
        E encoding;
    };
    // Each row breaks one rule. C0 AF would decode to a slash, which has a one-byte form; ED A0 80
    // would give the surrogate U+D800, and F4 90 80 80 would give U+110000, one past the last code
    // point. Some rows put the fault after 32 or more good bytes, where a block-wise path could
    // miss it. In the last UTF-32 row the unit 80000041 has its top bit set, so it would be
    // negative if read as signed.
    const QList<Row> rows = {
        {"utf8 truncated two-byte", bytes({0x41, 0xC3}), E::utf8},
        {"utf8 truncated three-byte", bytes({0xE2, 0x82}), E::utf8},
        {"utf8 truncated four-byte", bytes({0xF0, 0x9F, 0x98}), E::utf8},
        {"utf8 lone continuation", bytes({0x80}), E::utf8},
        {"utf8 overlong slash", bytes({0xC0, 0xAF}), E::utf8},
        {"utf8 overlong three-byte", bytes({0xE0, 0x80, 0xAF}), E::utf8},
        {"utf8 overlong three-byte zero", bytes({0xE0, 0x80, 0x80}), E::utf8},
        {"utf8 overlong four-byte", bytes({0xF0, 0x80, 0x80, 0xAF}), E::utf8},
        {"utf8 encoded surrogate", bytes({0xED, 0xA0, 0x80}), E::utf8},
        {"utf8 above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), E::utf8},
        {"utf8 byte FE", bytes({0xFE}), E::utf8},
        {"utf8 byte FF", bytes({0xFF}), E::utf8},
        {"utf8 bad continuation after ASCII run", QByteArray(40, 'a') + bytes({0xC3, 0x41}), E::utf8},
        {"utf16le odd length", bytes({0x41, 0x00, 0x42}), E::utf16LittleEndian},
        {"utf16le odd length after a mark", bytes({0xFF, 0xFE, 0x41}), E::utf16LittleEndian},
        {"utf16le lone high surrogate", bytes({0x3D, 0xD8, 0x41, 0x00}), E::utf16LittleEndian},
        {"utf16le high surrogate at end", bytes({0x41, 0x00, 0x3D, 0xD8}), E::utf16LittleEndian},
        {"utf16le lone low surrogate", bytes({0x00, 0xDE}), E::utf16LittleEndian},
        {"utf16le low surrogate DC00", bytes({0x00, 0xDC}), E::utf16LittleEndian},
        {"utf16le low then high", bytes({0x00, 0xDE, 0x3D, 0xD8}), E::utf16LittleEndian},
        {"utf16be odd length", bytes({0x00, 0x41, 0x00}), E::utf16BigEndian},
        {"utf16be lone high surrogate", bytes({0xD8, 0x3D, 0x00, 0x41}), E::utf16BigEndian},
        {"utf16be high surrogate alone", bytes({0xD8, 0x00}), E::utf16BigEndian},
        {"utf16be lone low surrogate in long text",
         QByteArray(32, '\0').replace(1, 1, "A") + bytes({0xDE, 0x00}), E::utf16BigEndian},
        {"utf32le surrogate scalar", bytes({0x00, 0xD8, 0x00, 0x00}), E::utf32LittleEndian},
        {"utf32le above U+10FFFF", bytes({0x00, 0x00, 0x11, 0x00}), E::utf32LittleEndian},
        {"utf32be length", bytes({0, 0, 0x41}), E::utf32BigEndian},
        {"utf32be above U+10FFFF after text", bytes({0, 0, 0, 0x41, 0x80, 0, 0, 0x41}), E::utf32BigEndian},
        {"cp1252 81", bytes({0x41, 0x81}), E::windowsCP1252},
        {"cp1252 8D", bytes({0x8D}), E::windowsCP1252},
        {"cp1252 8F", bytes({0x8F}), E::windowsCP1252},
        {"cp1252 90", bytes({0x90}), E::windowsCP1252},
        {"cp1252 9D", bytes({0x9D}), E::windowsCP1252},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(StrictTextCodec::decode(row.data, row.encoding)) << row.name;
}

TEST(StrictTextCodec, MarksAreOrdinaryCharacters)
{
    // decode keeps a leading U+FEFF as text, and encode writes it back without adding another.
    // Dealing with a byte order mark is therefore left to the caller, and a file that starts with
    // one round-trips unchanged.
    const QString marked = text(u"\uFEFFx");
    const struct {
        E encoding;
        QByteArray file;
    } rows[] = {
        {E::utf8, bytes({0xEF, 0xBB, 0xBF, 0x78})},
        {E::utf16LittleEndian, bytes({0xFF, 0xFE, 0x78, 0x00})},
        {E::utf16BigEndian, bytes({0xFE, 0xFF, 0x00, 0x78})},
        {E::utf32LittleEndian, bytes({0xFF, 0xFE, 0x00, 0x00, 0x78, 0, 0, 0})},
        {E::utf32BigEndian, bytes({0x00, 0x00, 0xFE, 0xFF, 0, 0, 0, 0x78})},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StrictTextCodec::decode(row.file, row.encoding), marked) << hex(row.file);
        EXPECT_EQ(hex(*StrictTextCodec::encode(marked, row.encoding)), hex(row.file));
    }
}

TEST(StrictTextCodec, SingleByteEncodingsRoundTripEveryDefinedByte)
{
    for (const E encoding : {E::isoLatin1, E::windowsCP1252, E::macOSRoman}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b) {
            // These five bytes have no character in this encoding, and one of them would make the
            // whole decode fail.
            if (encoding == E::windowsCP1252 && QSet<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}.contains(b))
                continue;
            all.append(char(b));
        }
        // Long enough for the block-wise fast paths, with ASCII runs between.
        const QByteArray data = QByteArray(37, 'q') + all + QByteArray(50, 'z') + all;
        const std::optional<QString> decoded = StrictTextCodec::decode(data, encoding);
        ASSERT_TRUE(decoded) << int(encoding);
        // One byte gives one UTF-16 unit: 37 + 256 + 50 + 256 = 599 for a full table, and 589 for
        // Windows-1252 with its five bytes left out twice.
        EXPECT_EQ(decoded->size(), data.size());
        EXPECT_EQ(hex(*StrictTextCodec::encode(*decoded, encoding)), hex(data)) << int(encoding);
    }
}

TEST(StrictTextCodec, MapEverySingleByteAsPublished)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    // In ISO Latin-1 each byte is the code point of the same number, so Qt's own conversion serves
    // as the reference.
    const auto latin1 = StrictTextCodec::decode(all, E::isoLatin1);
    ASSERT_TRUE(latin1);
    EXPECT_EQ(*latin1, QString::fromLatin1(all));

    const auto roman = StrictTextCodec::decode(all, E::macOSRoman);
    ASSERT_TRUE(roman);
    // The lower half is plain ASCII. The upper half follows a table of its own, so a round trip
    // alone would not notice two entries swapped; the fixed samples below would catch that for
    // their bytes.
    EXPECT_EQ(roman->mid(0, 128), QString::fromLatin1(all.left(128)));
    EXPECT_EQ(roman->at(0x80), QChar(0x00C4));
    EXPECT_EQ(roman->at(0xA5), QChar(0x2022));
    EXPECT_EQ(roman->at(0xF0), QChar(0xF8FF));
    EXPECT_EQ(roman->at(0xFF), QChar(0x02C7));

    const auto cp1252 = StrictTextCodec::decode(bytes({0x8A, 0x9A, 0xA0, 0xFF}), E::windowsCP1252);
    ASSERT_TRUE(cp1252);
    EXPECT_EQ(*cp1252, QStringLiteral("Šš\u00A0ÿ"));
}

TEST(StrictTextCodec, CodePageCharactersByByte)
{
    struct Row {
        E encoding;
        int byte;
        char16_t character;
    };
    // The same byte means different things: 0x80 is the euro sign in Windows-1252, Ä in Mac OS
    // Roman and the control character U+0080 in ISO Latin-1.
    const QList<Row> rows = {
        {E::windowsCP1252, 0x80, u'\u20AC'}, {E::windowsCP1252, 0x9F, u'\u0178'}, {E::windowsCP1252, 0x8E, u'\u017D'},
        {E::windowsCP1252, 0xA0, u'\u00A0'}, {E::macOSRoman, 0x80, u'\u00C4'},    {E::macOSRoman, 0xDB, u'\u20AC'},
        {E::macOSRoman, 0xF0, u'\uF8FF'},    {E::macOSRoman, 0xCA, u'\u00A0'},    {E::macOSRoman, 0xFF, u'\u02C7'},
        {E::isoLatin1, 0x80, u'\u0080'},     {E::isoLatin1, 0xFF, u'\u00FF'},
    };
    for (const Row& row : rows) {
        const std::optional<QString> decoded = StrictTextCodec::decode(bytes({row.byte}), row.encoding);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->at(0).unicode(), row.character) << int(row.encoding) << " " << row.byte;
    }
}

TEST(StrictTextCodec, EuroSignByEncoding)
{
    // U+20AC takes three bytes in UTF-8: its bits split into 0010, 000010 and 101100, which gives
    // e2, 82 and ac. ISO Latin-1 ends at U+00FF and has no place for it.
    const QString euro = text(u"\u20AC");
    EXPECT_EQ(hex(*StrictTextCodec::encode(euro, E::windowsCP1252)), "80");
    EXPECT_EQ(hex(*StrictTextCodec::encode(euro, E::macOSRoman)), "db");
    EXPECT_EQ(hex(*StrictTextCodec::encode(euro, E::utf8)), "e2 82 ac");
    EXPECT_EQ(hex(*StrictTextCodec::encode(euro, E::utf32BigEndian)), "00 00 20 ac");
    EXPECT_FALSE(StrictTextCodec::encode(euro, E::isoLatin1));
}

TEST(StrictTextCodec, UnrepresentableTextGivesNoBytes)
{
    const QString loneHigh = text(u"a\xD83D"sv);
    const QString loneLow = text(u"\xDE00z"sv);
    for (const E encoding : {E::utf8, E::utf16LittleEndian, E::utf16BigEndian, E::utf32LittleEndian, E::utf32BigEndian}) {
        EXPECT_FALSE(StrictTextCodec::encode(loneHigh, encoding)) << int(encoding);
        EXPECT_FALSE(StrictTextCodec::encode(loneLow, encoding)) << int(encoding);
    }
    // Byte 81 is undefined in Windows-1252, so U+0081 must not slip through as that byte. In Mac
    // OS Roman byte DB is the euro sign, which leaves no byte for U+00A4.
    EXPECT_FALSE(StrictTextCodec::encode(text(u"\u0081"), E::windowsCP1252));
    EXPECT_FALSE(StrictTextCodec::encode(text(u"\u00A4"), E::macOSRoman));
    // The character that cannot be encoded comes after 40 ASCII ones, beyond the first two blocks.
    EXPECT_FALSE(StrictTextCodec::encode(QString(40, u'a') + text(u"\U0001F600"), E::windowsCP1252));
}

TEST(StrictTextCodec, LongMixedTextRoundTripsThroughEveryUnicodeEncoding)
{
    // ASCII runs of every length around the 16-byte blocks, between
    // characters of every UTF-8 length and a surrogate pair.
    QString original;
    // Each round adds 0 to 39 ASCII letters and then characters of two, three and four UTF-8
    // bytes, so that a multi-byte character starts at many different offsets within a block. The
    // text comes to 780 letters and 40 times 4 other units, 940 in all.
    for (int run = 0; run < 40; ++run)
        original += QString(run, QLatin1Char('a' + run % 26)) + text(u"\u00E9\u20AC\U0001F600");
    for (const E encoding : {E::utf8, E::utf16LittleEndian, E::utf16BigEndian, E::utf32LittleEndian, E::utf32BigEndian}) {
        const std::optional<QByteArray> encoded = StrictTextCodec::encode(original, encoding);
        ASSERT_TRUE(encoded) << int(encoding);
        EXPECT_EQ(StrictTextCodec::decode(*encoded, encoding), original) << int(encoding);
    }
    EXPECT_TRUE(StrictTextCodec::isWellFormedUtf8(original.toUtf8()));
    // The leading mark and the CR LF must come through as they are, with no line ending changed.
    const QString sample = text(u"\uFEFFa\u00E9\u20AC\U0001F600\r\n");
    EXPECT_EQ(StrictTextCodec::decode(sample.toUtf8(), E::utf8), sample);
    EXPECT_EQ(StrictTextCodec::decode(QByteArray(1000, 'x') + "\xC3\xA9", E::utf8), QString(1000, u'x') + text(u"\u00E9"));
}

// Nothing in, nothing out, in every encoding; an empty input may have no
// memory at all, which the byte swapping must not read (found by fuzzing).
TEST(StrictTextCodec, EmptyInputIsEmptyTextAndEmptyTextNoBytes)
{
    for (const E encoding : {E::utf8, E::utf16LittleEndian, E::utf16BigEndian, E::utf32LittleEndian, E::utf32BigEndian,
                             E::isoLatin1, E::windowsCP1252, E::macOSRoman}) {
        // The comparison needs a value in the optional, so nullopt would fail here: empty input is
        // valid, not an error. Qt counts null and empty strings as equal, so either may come back.
        EXPECT_EQ(StrictTextCodec::decode(QByteArrayView(), encoding), QString()) << int(encoding);
        EXPECT_EQ(StrictTextCodec::encode(QStringView(), encoding), QByteArray()) << int(encoding);
    }
}

// The byte checks walk 16-byte blocks: the byte that decides must count
// wherever it falls, in a block or in the short tail.
TEST(StrictTextCodec, ByteChecksSeeEveryPosition)
{
    // 40 bytes are two blocks of 16 and a tail of 8, and the deciding byte visits each of them.
    for (int at = 0; at < 40; ++at) {
        QByteArray data(40, 'a');
        EXPECT_FALSE(StrictTextCodec::hasC1Byte(data));
        EXPECT_TRUE(StrictTextCodec::isWellFormedUtf8(data));

        // A0 lies just above the C1 range of 80 to 9F, so it is not a C1 byte, but as a
        // continuation byte with no lead it still breaks UTF-8.
        data[at] = char(0xA0);
        EXPECT_FALSE(StrictTextCodec::hasC1Byte(data)) << at;
        EXPECT_FALSE(StrictTextCodec::isWellFormedUtf8(data)) << at;

        // 9F is the last C1 byte and stands for a character in Windows-1252.
        data[at] = char(0x9F);
        EXPECT_TRUE(StrictTextCodec::hasC1Byte(data)) << at;
        EXPECT_TRUE(StrictTextCodec::isValidWindows1252(data)) << at;

        // 8D is also in the C1 range but undefined in Windows-1252, so the two checks part ways
        // here.
        data[at] = char(0x8D);
        EXPECT_TRUE(StrictTextCodec::hasC1Byte(data)) << at;
        EXPECT_FALSE(StrictTextCodec::isValidWindows1252(data)) << at;
    }
}

}

}
