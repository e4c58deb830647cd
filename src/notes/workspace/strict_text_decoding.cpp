/*
 * Turns bytes into text in one given encoding and gives no value as soon as something is not valid
 * in it; no replacement character is ever put in. decodeStrictly chooses the decoder: a table
 * lookup for the single-byte encodings, or one of three Unicode decoders that check each scalar or
 * surrogate pair. The decoders share no state and work on the whole input. A byte order mark is
 * decoded like any other character, to U+FEFF, so a caller who does not want it must take it off
 * first.
 */
#include "notes/workspace/strict_text_decoding.h"

#include <cstdint>
#include <cstring>

namespace {

// ---- Single-byte tables (upper halves; the lower half is ASCII) ----------

// Windows-1252 0x80-0x9F; 0 marks the five undefined bytes.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Mac OS Roman 0x80-0xFF.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Each byte gives one UTF-16 unit, so the length is known beforehand. ISO Latin-1 needs no table,
// as its bytes equal their code points: 0xE9 is U+00E9. The same holds for Windows-1252 from 0xA0
// up.
std::optional<QString> decodeSingleByte(QByteArrayView bytes, NoteTextEncoding encoding)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        char16_t unit = byte;
        if (byte >= 0x80) {
            if (encoding == NoteTextEncoding::macOSRoman) {
                unit = kMacRomanHigh[byte - 0x80];
            } else if (encoding == NoteTextEncoding::windowsCP1252 && byte < 0xA0) {
                // 0x80 reads entry 0 and gives U+20AC, while 0x81 reads entry 1, finds 0 and fails
                // the whole text.
                unit = kWindows1252High[byte - 0x80];
                if (unit == 0)
                    return std::nullopt;
            }
        }
        out[i] = unit;
    }
    return text;
}

// ---- UTF-8 ----------------------------------------------------------------

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes while validating in one pass; ASCII runs are copied eight bytes at a time.
std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const qsizetype size = bytes.size();
    // Room for one unit per byte is enough: sequences of one to three bytes give one unit and
    // those of four give two. The unused rest is cut off at the end.
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype length = 0;
    qsizetype i = 0;
    while (i < size) {
        // The bound keeps the eight-byte read inside the input, and memcpy makes it valid at any
        // alignment.
        if (i + 8 <= size) {
            std::uint64_t chunk;
            std::memcpy(&chunk, in + i, 8);
            // Tests the top bit of all eight bytes at once; none set means all are ASCII. Byte
            // order does not matter, since each byte is tested alike.
            if ((chunk & 0x8080808080808080ULL) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[length++] = in[i + k];
                i += 8;
                continue;
            }
        }
        const std::uint8_t lead = in[i];
        if (lead < 0x80) {
            out[length++] = lead;
            ++i;
            continue;
        }
        char32_t scalar = 0;
        int extra = 0;
        char32_t minimum = 0;
        // C0 and C1 are left out because they could only begin overlong forms, and F5 and above
        // because they would pass U+10FFFF. Those and stray continuation bytes end in the last
        // branch. `minimum` is the smallest scalar that needs the given length.
        if (lead >= 0xC2 && lead <= 0xDF) {
            scalar = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            scalar = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            scalar = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // The last byte of the sequence is at i + extra and must exist before the loop reads it.
        // E2 82 alone fails, as 0 + 2 is not below 2.
        if (i + extra >= size)
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            if (!isContinuation(in[i + k]))
                return std::nullopt;
            // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82
            // to 0x20AC.
            scalar = (scalar << 6) | (in[i + k] & 0x3F);
        }
        // Catches what the lead byte cannot show: E0 80 80 gives 0, below 0x800; ED A0 80 gives
        // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
            return std::nullopt;
        if (scalar >= 0x10000) {
            // Splits the scalar into a surrogate pair. For U+1F600 the remainder is 0xF600, whose
            // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            out[length++] = static_cast<char16_t>(0xD800 + ((scalar - 0x10000) >> 10));
            out[length++] = static_cast<char16_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF));
        } else {
            out[length++] = static_cast<char16_t>(scalar);
        }
        i += extra + 1;
    }
    text.truncate(length);
    return text;
}

// ---- UTF-16 and UTF-32 ----------------------------------------------------

std::uint32_t readUnit(const std::uint8_t* p, int width, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int k = 0; k < width; ++k) {
        // The first byte gets the highest shift in big-endian order and none in little-endian
        // order: 20 AC reads as 0x20AC or as 0xAC20.
        const int shift = bigEndian ? 8 * (width - 1 - k) : 8 * k;
        value |= static_cast<std::uint32_t>(p[k]) << shift;
    }
    return value;
}

std::optional<QString> decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < count; ++i) {
        const auto unit = static_cast<char16_t>(readUnit(in + 2 * i, 2, bigEndian));
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate as the last unit has no partner, and the check also keeps the next
            // read inside the input.
            if (i + 1 >= count)
                return std::nullopt;
            const auto low = static_cast<char16_t>(readUnit(in + 2 * (i + 1), 2, bigEndian));
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            out[i] = unit;
            // QString holds UTF-16 itself, so the pair is copied as it is. The extra step of i
            // keeps the low half from being met again as a lone one.
            out[++i] = low;
            continue;
        }
        // Low halves of valid pairs were passed over above, so one found here stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return std::nullopt;
        out[i] = unit;
    }
    return text;
}

std::optional<QString> decodeUtf32(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0)
        return std::nullopt;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const qsizetype count = bytes.size() / 4;
    QString text;
    // Only a first estimate: scalars above U+FFFF take two units, and the string grows as needed.
    // That is why this decoder appends instead of writing by index.
    text.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char32_t scalar = readUnit(in + 4 * i, 4, bigEndian);
        // Surrogate values are refused even in pairs, because UTF-32 must hold the scalar itself.
        if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
            return std::nullopt;
        text.append(QChar::fromUcs4(scalar));
    }
    return text;
}

}

std::optional<QString> decodeStrictly(QByteArrayView bytes, NoteTextEncoding encoding)
{
    switch (encoding) {
    case NoteTextEncoding::utf32BigEndian:
        return decodeUtf32(bytes, true);
    case NoteTextEncoding::utf32LittleEndian:
        return decodeUtf32(bytes, false);
    case NoteTextEncoding::utf8:
        return decodeUtf8(bytes);
    case NoteTextEncoding::utf16BigEndian:
        return decodeUtf16(bytes, true);
    case NoteTextEncoding::utf16LittleEndian:
        return decodeUtf16(bytes, false);
    case NoteTextEncoding::windowsCP1252:
    case NoteTextEncoding::macOSRoman:
    case NoteTextEncoding::isoLatin1:
        return decodeSingleByte(bytes, encoding);
    }
    // Reached only for a value that is none of the cases above. Without a default label, compilers
    // can warn when a new encoding has no case.
    return std::nullopt;
}
