/*
 * Checks how text files are recognised, decoded and written back in each supported encoding. Bytes
 * go through detection and decoding, and the resulting text goes into a Tab that TabFile writes to
 * a temporary file, whose bytes are compared with the expected ones. Tables cover the names and
 * byte order marks of the encodings, the guesses made for files without a mark, and text that an
 * encoding cannot hold. A refused write must leave the existing file as it was.
 */
#include "text_editor/model/tab_file.h"
#include "text_editor/model/text_codec.h"
#include "text_editor/model/text_file_encoding.h"

#include "support/byte_literals.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace qm {

using namespace std::literals;

namespace {

using ByteLiterals::bytes;
using ByteLiterals::text;
using ByteLiterals::hex;

using E = TextFileEncoding;

// Returns the bytes that a save really puts on disk. The file is read before the temporary
// directory goes out of scope and is deleted with it. A failed write is reported with EXPECT
// because GoogleTest's ASSERT macros work only in functions that return void.
QByteArray writtenBytes(const Tab& tab)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    const Result<> written = TabFile::write(tab, path);
    EXPECT_TRUE(written) << written.error().description.toStdString();
    return TestFiles::read(path);
}

TEST(TextFileEncoding, CasesRawValuesDisplayNamesAndMarks)
{
    // One encoding with its raw value, its display name and its mark; the three single-byte
    // encodings have an empty mark.
    struct Row {
        E encoding;
        const char* raw;
        const char* display;
        QByteArray mark;
    };
    const QList<Row> rows = {
        {E::utf8, "utf8", "UTF-8", bytes({0xEF, 0xBB, 0xBF})},
        {E::utf16, "utf16", "UTF-16", bytes({0xFF, 0xFE})},
        {E::utf16LittleEndian, "utf16LittleEndian", "UTF-16 LE", bytes({0xFF, 0xFE})},
        {E::utf16BigEndian, "utf16BigEndian", "UTF-16 BE", bytes({0xFE, 0xFF})},
        {E::isoLatin1, "isoLatin1", "ISO Latin-1", {}},
        {E::windowsCP1252, "windowsCP1252", "Windows-1252", {}},
        {E::macOSRoman, "macOSRoman", "Mac OS Roman", {}},
    };
    // Gathers the encodings in table order, so the comparison after the loop fixes both the
    // content and the order of allTextFileEncodings().
    QList<E> order;
    for (const Row& row : rows) {
        order.append(row.encoding);
        EXPECT_EQ(rawValue(row.encoding), QLatin1String(row.raw));
        EXPECT_EQ(displayName(row.encoding), QLatin1String(row.display));
        EXPECT_EQ(byteOrderMark(row.encoding), row.mark) << row.raw;
        EXPECT_EQ(textFileEncodingFromRawValue(QLatin1String(row.raw)), row.encoding);
        // The hash of an encoding must equal that of its raw string under the same seed, here 7.
        EXPECT_EQ(qHash(row.encoding, 7), qHash(QString::fromLatin1(row.raw), 7));
    }
    EXPECT_EQ(allTextFileEncodings(), order);
    // Raw values match exactly: other case, a hyphen, a trailing space, the empty string and the
    // display name are all refused.
    for (const char* other : {"UTF8", "utf-8", "utf8 ", "", "UTF-8", "latin1"})
        EXPECT_FALSE(textFileEncodingFromRawValue(QLatin1String(other))) << other;
}

TEST(TextFileEncoding, ByteOrderMarkTest)
{
    EXPECT_TRUE(beginsWithByteOrderMark(bytes({0xEF, 0xBB, 0xBF, 0x78}), E::utf8));
    // Two of the three bytes are not yet a mark.
    EXPECT_FALSE(beginsWithByteOrderMark(bytes({0xEF, 0xBB}), E::utf8));
    EXPECT_TRUE(beginsWithByteOrderMark(bytes({0xFF, 0xFE}), E::utf16));
    EXPECT_FALSE(beginsWithByteOrderMark(bytes({0xFF, 0xFE}), E::utf16BigEndian));
    // Latin-1 has no mark, so even bytes that would be one in UTF-8 do not count.
    EXPECT_FALSE(beginsWithByteOrderMark(bytes({0xEF, 0xBB, 0xBF}), E::isoLatin1));
    EXPECT_FALSE(beginsWithByteOrderMark(QByteArray(), E::utf8));
}

// A file's bytes → the detected encoding → the text → the bytes a save
// writes back (with the mark exactly when the file had it).
struct RoundTrip {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    QByteArray file;
    E detected;
    std::optional<QString> decoded; // none: the open fails
    bool hasBOM = false;
};

class DetectDecodeWrite : public testing::TestWithParam<RoundTrip> {};

TEST_P(DetectDecodeWrite, RoundTrips)
{
    const RoundTrip& row = GetParam();
    const E detected = TextCodec::detect(row.file);
    // Raw values are compared instead of the enum values so that a failure prints readable names.
    EXPECT_EQ(rawValue(detected), rawValue(row.detected));
    const std::optional<QString> decoded = TextCodec::decode(row.file, detected);
    // This has to stop the test on a mismatch, since both optionals are dereferenced below.
    ASSERT_EQ(decoded.has_value(), row.decoded.has_value());
    if (!decoded)
        return;
    EXPECT_EQ(*decoded, *row.decoded);
    EXPECT_EQ(beginsWithByteOrderMark(row.file, detected), row.hasBOM);
    // Detecting and decoding in one call must give the same encoding and text as the two separate
    // calls above.
    const TextCodec::Decoded inOnePass = TextCodec::detectAndDecode(row.file);
    EXPECT_EQ(inOnePass.encoding, detected);
    EXPECT_EQ(inOnePass.text, decoded);

    Tab tab;
    tab.content = *decoded;
    tab.encoding = detected;
    tab.hasBOM = row.hasBOM;
    // The mark is not part of the decoded text, so only hasBOM can bring it back in the written
    // bytes. Hex makes a difference readable.
    EXPECT_EQ(hex(writtenBytes(tab)), hex(row.file));
}

// Without a mark, zeros hint at UTF-16: 41 00 42 00 has them in every second place and reads as
// "AB", while one zero in eight bytes stays UTF-8. Bytes that are not valid UTF-8 fall to a
// single-byte encoding: 63 61 66 E9 is Latin-1, 93 68 69 94 is Windows-1252 because of its curly
// quotes, and 80 81 is Latin-1 again because Windows-1252 leaves 81 undefined. Texts with a zero
// unit need the sv suffix, as a plain literal would end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Table, DetectDecodeWrite,
    testing::Values(
        RoundTrip{"Empty", {}, E::utf8, QString()},
        // Zeros that look like UTF-16 but are not valid UTF-16 go on to the next guesses.
        RoundTrip{"SingleZeroIsNotUtf16", bytes({0x00}), E::utf8, text(u"\0"sv)},
        RoundTrip{"OddLengthWithZerosIsNotUtf16", bytes({0x41, 0x00, 0x42}), E::utf8, text(u"A\0B"sv)},
        RoundTrip{"LoneSurrogateWithZerosIsNotUtf16", bytes({0x41, 0x00, 0x00, 0xD8, 0x42, 0x00, 0x43, 0x00}),
                  E::isoLatin1, text(u"A\0\0\u00D8B\0C\0"sv)},
        RoundTrip{"SingleLetter", bytes({0x41}), E::utf8, QStringLiteral("A")},
        RoundTrip{"LittleEndianByZeros", bytes({0x41, 0x00, 0x42, 0x00}), E::utf16LittleEndian, QStringLiteral("AB")},
        RoundTrip{"BigEndianByZeros", bytes({0x00, 0x41, 0x00, 0x42}), E::utf16BigEndian, QStringLiteral("AB")},
        RoundTrip{"EvenZerosFallToUtf8", bytes({0x00, 0x00, 0x41, 0x42}), E::utf8, text(u"\0\0AB"sv)},
        RoundTrip{"RatioBelowThresholdIsUtf8", bytes({0x41, 0x00, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}), E::utf8,
                  text(u"A\0BCDEFG"sv)},
        RoundTrip{"LittleEndianMarkWhateverFollows", bytes({0xFF, 0xFE, 0x00, 0x00}), E::utf16LittleEndian,
                  text(u"\0"sv), true},
        RoundTrip{"BigEndianMark", bytes({0xFE, 0xFF, 0x00, 0x78}), E::utf16BigEndian, QStringLiteral("x"), true},
        RoundTrip{"LittleEndianSurrogatePair", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), E::utf16LittleEndian,
                  text(u"\U0001F600"), true},
        RoundTrip{"Utf8MarkRemoved", bytes({0xEF, 0xBB, 0xBF, 0x78}), E::utf8, QStringLiteral("x"), true},
        RoundTrip{"SecondMarkStays", bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 0x78}), E::utf8, text(u"\uFEFFx"),
                  true},
        RoundTrip{"Utf8AllLengths", bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}), E::utf8,
                  text(u"a\u00E9\u20AC\U0001F600")},
        RoundTrip{"Utf8LargestScalar", bytes({0xF4, 0x8F, 0xBF, 0xBF}), E::utf8, text(u"\U0010FFFF")},
        RoundTrip{"Latin1AccentedWord", bytes({0x63, 0x61, 0x66, 0xE9}), E::isoLatin1, text(u"caf\u00E9")},
        RoundTrip{"CurlyQuotesAreWindows1252", bytes({0x93, 0x68, 0x69, 0x94}), E::windowsCP1252,
                  text(u"\u201Chi\u201D")},
        RoundTrip{"UndefinedWindows1252ByteIsLatin1", bytes({0x80, 0x81}), E::isoLatin1, text(u"\u0080\u0081")},
        RoundTrip{"LoneUndefinedByteIsLatin1", bytes({0x81}), E::isoLatin1, text(u"\u0081")},
        RoundTrip{"Latin1ControlRangeOnly", bytes({0x41, 0x8D, 0xE9}), E::isoLatin1, text(u"A\u008D\u00E9")}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(TextCodec, MarkIsWrittenOnlyWhenAskedAndOnlyForUnicode)
{
    Tab tab;
    tab.content = QStringLiteral("x");
    tab.encoding = E::utf8;
    EXPECT_EQ(hex(writtenBytes(tab)), "78");
    tab.hasBOM = true;
    EXPECT_EQ(hex(writtenBytes(tab)), "ef bb bf 78");
    // hasBOM is still true here, but Latin-1 has no mark to write, so the single byte 78 is all
    // that comes out.
    tab.encoding = E::isoLatin1;
    EXPECT_EQ(hex(writtenBytes(tab)), "78");

    // utf16 writes exactly what utf16LittleEndian writes.
    tab.content = text(u"a\U0001F600");
    tab.encoding = E::utf16;
    const QByteArray utf16 = writtenBytes(tab);
    tab.encoding = E::utf16LittleEndian;
    EXPECT_EQ(hex(utf16), hex(writtenBytes(tab)));
    // U+1F600 is the surrogate pair D83D DE00. Little-endian swaps the bytes within each unit,
    // giving 3d d8 00 de, but keeps the order of the units. The mark is there because hasBOM was
    // set above.
    EXPECT_EQ(hex(utf16), "ff fe 61 00 3d d8 00 de");
    tab.encoding = E::utf16BigEndian;
    EXPECT_EQ(hex(writtenBytes(tab)), "fe ff 00 61 d8 3d de 00");
}

// Decoding leaves out the encoding's own mark only; utf16 reads as
// little-endian.
TEST(TextCodec, DecodeLeavesOutOnlyTheEncodingsOwnMark)
{
    struct Row {
        const char* name;
        QByteArray data;
        E encoding;
        std::optional<QString> decoded;
    };
    // A mark of the other byte order is ordinary text: FF FE read big-endian is the unit U+FFFE,
    // and so is FE FF read little-endian. A mark alone decodes to an empty text, not to a failure,
    // whereas an odd byte after the mark fails the whole decoding.
    const QList<Row> rows = {
        {"utf16 mark", bytes({0xFF, 0xFE, 0x41, 0x00}), E::utf16, QStringLiteral("A")},
        {"utf16 odd length after the mark", bytes({0xFF, 0xFE, 0x41}), E::utf16, std::nullopt},
        {"utf16 mark alone", bytes({0xFF, 0xFE}), E::utf16LittleEndian, QString()},
        {"little-endian mark read big-endian", bytes({0xFF, 0xFE}), E::utf16BigEndian, text(u"\uFFFE")},
        {"big-endian mark read little-endian", bytes({0xFE, 0xFF, 0x41, 0x00}), E::utf16LittleEndian,
         text(u"\uFFFEA")},
        {"one of two utf8 marks", bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF}), E::utf8, text(u"\uFEFF")},
        {"utf8 mark in Latin-1", bytes({0xEF, 0xBB, 0xBF}), E::isoLatin1, text(u"\u00EF\u00BB\u00BF")},
        {"utf8 mark in Mac OS Roman", bytes({0xEF, 0xBB, 0xBF}), E::macOSRoman, text(u"\u00D4\u00AA\u00F8")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TextCodec::decode(row.data, row.encoding), row.decoded) << row.name;
}

TEST(TextCodec, UnrepresentableTextFailsTheWriteAndLeavesTheFile)
{
    struct Row {
        const char* name;
        QString content;
        E encoding;
    };
    const QString loneHigh = text(u"a\xD83D"sv);
    // A \x escape takes in every hex digit that follows, so the next letter must not be one; z
    // ends it.
    const QString loneLow = text(u"\xDE00z"sv);
    // Each content has at least one character that its encoding cannot hold. U+0100 lies just past
    // Latin-1's last code point, U+00FF. The row with 40 ASCII letters puts the bad character far
    // from the start, so the failure must also be noticed late in the text.
    const QList<Row> rows = {
        {"euro in Latin-1", text(u"\u20AC"), E::isoLatin1},
        {"A with macron in Latin-1", text(u"\u0100"), E::isoLatin1},
        {"A with macron in Windows-1252", text(u"\u0100"), E::windowsCP1252},
        {"C1 control 81 in Windows-1252", text(u"\u0081"), E::windowsCP1252},
        {"currency sign in Mac OS Roman", text(u"\u00A4"), E::macOSRoman},
        {"emoji in Mac OS Roman", text(u"\U0001F600"), E::macOSRoman},
        {"emoji after long ASCII in Windows-1252", QString(40, u'a') + text(u"\U0001F600"), E::windowsCP1252},
        {"Greek in Latin-1", text(u"\u03C0"), E::isoLatin1},
        {"lone high surrogate in UTF-8", loneHigh, E::utf8},
        {"lone low surrogate in UTF-8", loneLow, E::utf8},
        {"lone high surrogate in UTF-16", loneHigh, E::utf16},
        {"lone low surrogate in UTF-16 LE", loneLow, E::utf16LittleEndian},
        {"lone high surrogate in UTF-16 BE", loneHigh, E::utf16BigEndian},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    for (const Row& row : rows) {
        // The old content is put back for each row, so what one row leaves behind cannot affect
        // the next.
        TestFiles::write(path, "old");
        Tab tab;
        tab.content = row.content;
        tab.encoding = row.encoding;
        // With a mark asked for, the check below also shows that not even the mark reaches the
        // file before the write fails.
        tab.hasBOM = true;
        const Result<> written = TabFile::write(tab, path);
        ASSERT_FALSE(written) << row.name;
        const QString error = written.error().description;
        // The message must name the encoding by its display name, such as "ISO Latin-1".
        EXPECT_TRUE(error.contains(displayName(row.encoding))) << row.name << ": " << error.toStdString();
        EXPECT_EQ(TestFiles::read(path), "old") << row.name;
    }
}

TEST(TextCodec, LongMixedTextSurvivesFastPaths)
{
    // ASCII runs of every length around the 16-byte blocks, between
    // multi-byte characters.
    QString original;
    // Runs are 0 to 39 letters long, so they include 15, 16, 17, 31, 32 and 33. The three
    // characters after each run take 2, 3 and 4 bytes in UTF-8, 9 in all, which also shifts where
    // the next run starts within a block.
    for (int run = 0; run < 40; ++run)
        original += QString(run, QLatin1Char('a' + run % 26)) + text(u"\u00E9\u20AC\U0001F600");
    for (const E encoding : {E::utf8, E::utf16LittleEndian, E::utf16BigEndian}) {
        const std::optional<QByteArray> encoded = TextCodec::encode(original, encoding);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(TextCodec::detect(*encoded), encoding == E::utf8 ? E::utf8 : encoding);
        EXPECT_EQ(TextCodec::decode(*encoded, encoding), original) << rawValue(encoding).toStdString();
    }
}

}

}
