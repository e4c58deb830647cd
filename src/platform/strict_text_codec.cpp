/*
 * Converts between bytes and QString in eight encodings and returns nothing, instead of putting in
 * replacement characters, when part of the input does not fit the encoding. decode() and encode()
 * pick a helper by encoding; the helpers run over easy stretches with the block-wise scans and
 * treat the remaining units one at a time, which is where input is refused. An empty result is
 * therefore a success and differs from a missing one. The only state kept between calls is a pair
 * of reverse tables, built on first use and not changed afterwards.
 */
#include "platform/strict_text_codec.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>

namespace qm {

#endif

namespace {

using Byte = unsigned char;

// ---------------------------------------------------------------------------
// Single-byte code pages: the characters of bytes 80-FF (00-7F are ASCII).
// Windows-1252 leaves 81, 8D, 8F, 90 and 9D undefined (0 here).

const char16_t kWindows1252High[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Indexed by the byte less 80 (hex), like the table above. No entry is 0, so decodeCodePage()
// finds a character for every byte here.
const char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The byte of every UTF-16 code unit in a code page; 0 where it has none
// (only U+0000 itself maps to byte 0, and ASCII never looks here).
using ReverseTable = std::array<Byte, 0x10000>;

// Turns a table of high bytes round: 20AC at index 0 of the Windows-1252 table puts byte 80 at
// entry 20AC. Holes are skipped, or they would claim the entry of U+0000.
ReverseTable makeReverseTable(const char16_t (&high)[128])
{
    ReverseTable table {};
    for (int i = 0; i < 128; ++i) {
        if (high[i] != 0)
            table[high[i]] = static_cast<Byte>(0x80 + i);
    }
    return table;
}

const char16_t* highTable(TextEncoding encoding)
{
    // Anything but Windows-1252 gets the Mac Roman table, so callers must pass one of these two
    // encodings.
    return encoding == TextEncoding::windowsCP1252 ? kWindows1252High : kMacRomanHigh;
}

const ReverseTable& reverseTable(TextEncoding encoding)
{
    // Each table takes 64 KiB and is filled once; C++ makes the initialisation of local statics
    // safe across threads.
    static const ReverseTable windows1252 = makeReverseTable(kWindows1252High);
    static const ReverseTable macRoman = makeReverseTable(kMacRomanHigh);
    return encoding == TextEncoding::windowsCP1252 ? windows1252 : macRoman;
}

// ---------------------------------------------------------------------------
// Block-wise fast paths. Each walks whole 16-byte blocks and returns how many
// leading units it dealt with; the caller handles the unit there (or the
// short tail) itself and may call again. Without SSE2 they deal with none.

#ifdef __SSE2__
// `visit(block, index)` returns how many leading units of the block pass
// (all of them, 16 / sizeof(Unit), to go on).
template <typename Unit, typename Visit>
size_t scanBlocks(const Unit* in, size_t n, Visit visit)
{
    constexpr size_t perBlock = 16 / sizeof(Unit);
    size_t i = 0;
    // Stops before a block that would reach past the end, so input shorter than one block gives 0
    // and leaves it all to the caller.
    for (; i + perBlock <= n; i += perBlock) {
        // An unaligned load, since callers start again at whatever unit they have reached.
        const size_t passed = visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), i);
        if (passed < perBlock)
            return i + passed;
    }
    return i;
}

// Units before the first set bit of a byte mask with `bitsPerUnit` bits a unit.
size_t unitsBefore(unsigned mask, size_t bitsPerUnit, size_t perBlock)
{
    // The zero test comes first because __builtin_ctz() is undefined for 0. With two bits a unit,
    // a lowest set bit of 6 means that three units pass.
    return mask == 0 ? perBlock : static_cast<size_t>(__builtin_ctz(mask)) / bitsPerUnit;
}
#endif

// Plain ASCII bytes.
size_t skipAscii([[maybe_unused]] const Byte* in, [[maybe_unused]] size_t n)
{
#ifdef __SSE2__
    // movemask collects the top bit of each byte, which is set exactly in bytes that are not
    // ASCII.
    return scanBlocks(in, n, [](__m128i bytes, size_t) { return unitsBefore(unsigned(_mm_movemask_epi8(bytes)), 1, 16); });
#else
    return 0;
#endif
}

// Plain ASCII bytes, widened to UTF-16. A block is stored whole even when
// it is not all ASCII: the output has room, and the caller overwrites the
// units past the returned count.
size_t widenAscii([[maybe_unused]] const Byte* in, [[maybe_unused]] char16_t* out, [[maybe_unused]] size_t n)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    return scanBlocks(in, n, [&](__m128i bytes, size_t i) {
        // Interleaving with zero bytes makes UTF-16 units, as x86 stores the low byte first: byte
        // 41 becomes unit 0041.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        return unitsBefore(unsigned(_mm_movemask_epi8(bytes)), 1, 16);
    });
#else
    return 0;
#endif
}

// ASCII UTF-16 units, narrowed to bytes; stored block-wise like widenAscii.
size_t narrowAscii([[maybe_unused]] const char16_t* in, [[maybe_unused]] Byte* out, [[maybe_unused]] size_t n)
{
#ifdef __SSE2__
    // A unit is ASCII when none of its bits above the low seven is set.
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    return scanBlocks(in, n, [&](__m128i units, size_t i) {
        // Packing clamps larger units to a wrong byte, which does no harm: only the ASCII units
        // before the first other one are counted.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
        // The comparison sets both bytes of an ASCII unit, so the mask has two bits a unit; it is
        // inverted below to find the first that is not ASCII.
        const unsigned ascii = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, nonAscii), zero)));
        return unitsBefore(~ascii & 0xFFFFu, 2, 8);
    });
#else
    return 0;
#endif
}

// Whole blocks without a byte in 80-9F, where ISO 8859-1 has control codes
// and Windows-1252 printable characters or holes.
size_t skipOutsideC1([[maybe_unused]] const Byte* in, [[maybe_unused]] size_t n)
{
#ifdef __SSE2__
    // As signed bytes 80-9F are -128..-97: exactly those below -96.
    const __m128i limit = _mm_set1_epi8(-96);
    // Passes a block whole or not at all, so the count returned points at the start of the block
    // with the hit and not at the byte itself.
    return scanBlocks(in, n, [&](__m128i bytes, size_t) -> size_t {
        return _mm_movemask_epi8(_mm_cmplt_epi8(bytes, limit)) != 0 ? 0 : 16;
    });
#else
    return 0;
#endif
}

// Whole blocks without a surrogate.
size_t skipNonSurrogates([[maybe_unused]] const char16_t* in, [[maybe_unused]] size_t n)
{
#ifdef __SSE2__
    // D800-DFFF are exactly the units whose top five bits are 11011, so one mask and one
    // comparison find high and low surrogates alike.
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    return scanBlocks(in, n, [&](__m128i units, size_t) -> size_t {
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, mask), surrogate)) != 0 ? 0 : 8;
    });
#else
    return 0;
#endif
}

// Whole blocks without any of the five bytes Windows-1252 leaves undefined.
size_t skipDefinedInWindows1252([[maybe_unused]] const Byte* in, [[maybe_unused]] size_t n)
{
#ifdef __SSE2__
    const __m128i undefined[5] = {_mm_set1_epi8(char(0x81)), _mm_set1_epi8(char(0x8D)), _mm_set1_epi8(char(0x8F)),
                                  _mm_set1_epi8(char(0x90)), _mm_set1_epi8(char(0x9D))};
    return scanBlocks(in, n, [&](__m128i bytes, size_t) -> size_t {
        __m128i hit = _mm_cmpeq_epi8(bytes, undefined[0]);
        for (int k = 1; k < 5; ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, undefined[k]));
        // A block with a hit counts as not passed at all, and the caller looks for the byte
        // itself.
        return _mm_movemask_epi8(hit) != 0 ? 0 : 16;
    });
#else
    return 0;
#endif
}

// ---------------------------------------------------------------------------
// UTF-8

bool isContinuation(Byte b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence that starts with lead byte `c` at
// in[i], or 0 when it is not one (overlong forms, surrogates, values above
// U+10FFFF, truncated or bad continuation bytes).
size_t utf8SequenceLength(const Byte* in, size_t i, size_t n)
{
    const Byte c = in[i];
    if (c < 0x80)
        return 1;
    // 80-BF are continuation bytes and cannot lead; C0 and C1 could only start overlong forms of
    // ASCII.
    if (c < 0xC2)
        return 0;
    if (c < 0xE0)
        return i + 1 < n && isContinuation(in[i + 1]) ? 2 : 0;
    if (c < 0xF0) {
        if (i + 2 >= n)
            return 0;
        // After E0 a second byte below A0 would be an overlong form of a character that fits in
        // two bytes.
        const Byte lo = c == 0xE0 ? 0xA0 : 0x80;
        // After ED a second byte above 9F would encode a surrogate: ED A0 80 would be U+D800.
        const Byte hi = c == 0xED ? 0x9F : 0xBF;
        return in[i + 1] >= lo && in[i + 1] <= hi && isContinuation(in[i + 2]) ? 3 : 0;
    }
    if (c < 0xF5) {
        if (i + 3 >= n)
            return 0;
        // The same limits for four bytes: F0 needs at least 90 to reach U+10000, and F4 at most 8F
        // to stay within U+10FFFF.
        const Byte lo = c == 0xF0 ? 0x90 : 0x80;
        const Byte hi = c == 0xF4 ? 0x8F : 0xBF;
        return in[i + 1] >= lo && in[i + 1] <= hi && isContinuation(in[i + 2]) && isContinuation(in[i + 3]) ? 4 : 0;
    }
    // Lead bytes from F5 on would go past U+10FFFF.
    return 0;
}

// Alternates between widening a run of ASCII and decoding one sequence, and gives up at the first
// malformed one.
std::optional<QString> decodeUtf8(const Byte* in, size_t n)
{
    // Never more UTF-16 units than bytes.
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    size_t i = 0;
    size_t o = 0;
    while (i < n) {
        // The whole-block stores fit because `o` never gets ahead of `i`: 16 units from `o` end no
        // later than 16 bytes from `i`, which lie within `n`.
        const size_t run = widenAscii(in + i, out + o, n - i);
        i += run;
        o += run;
        if (i >= n)
            break;
        const Byte c = in[i];
        switch (utf8SequenceLength(in, i, n)) {
        case 1:
            // Reached for ASCII that the block scan left over, such as the last few bytes.
            out[o++] = c;
            i += 1;
            break;
        case 2:
            out[o++] = static_cast<char16_t>(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
            i += 2;
            break;
        case 3:
            out[o++] = static_cast<char16_t>(((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
            i += 3;
            break;
        case 4: {
            const char32_t scalar = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) | ((in[i + 2] & 0x3F) << 6)
                | (in[i + 3] & 0x3F);
            // D7C0 is D800 less 40, which takes off the 10000 that surrogate pairs leave out.
            // U+1F600 shifted right by ten is 7D, giving D83D, and its low ten bits 200 give DE00.
            out[o++] = static_cast<char16_t>(0xD7C0 + (scalar >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 | (scalar & 0x3FF));
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    // Cuts off the uninitialised rest of the buffer, along with units a block store wrote past the
    // end of the text.
    text.truncate(static_cast<qsizetype>(o));
    // Mostly non-ASCII text leaves much of the buffer unused.
    if (o + o / 4 < n)
        text.squeeze();
    return text;
}

// ---------------------------------------------------------------------------
// UTF-16

bool isWellFormedUtf16Units(const char16_t* units, size_t n)
{
    size_t i = 0;
    while (i < n) {
        // Stops at the start of a block that holds a surrogate; the units before it are then
        // passed singly, with a new try after each.
        i += skipNonSurrogates(units + i, n - i);
        if (i >= n)
            break;
        const char16_t u = units[i];
        if ((u & 0xF800) != 0xD800) {
            ++i;
            continue;
        }
        // Refuses a low surrogate that comes first, a high one at the very end, and a high one not
        // followed by a low one.
        if (u >= 0xDC00 || i + 1 >= n || (units[i + 1] & 0xFC00) != 0xDC00)
            return false;
        i += 2;
    }
    return true;
}

// Swaps the bytes into place first and checks the units afterwards, so one check serves both byte
// orders. A byte order mark stays in the text as U+FEFF.
std::optional<QString> decodeUtf16(const Byte* in, size_t n, bool bigEndian)
{
    if (n % 2 != 0)
        return std::nullopt;
    // Qt's byte swapping copies from its source even for no units, and an
    // empty input may have no memory at all.
    if (n == 0)
        return QString();
    const size_t units = n / 2;
    QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    if (bigEndian)
        qFromBigEndian<quint16>(in, static_cast<qsizetype>(units), out);
    else
        qFromLittleEndian<quint16>(in, static_cast<qsizetype>(units), out);
    if (!isWellFormedUtf16Units(out, units))
        return std::nullopt;
    return text;
}

// The check comes before any memory is taken for the result, and an empty text gives an empty
// array, not a failure.
std::optional<QByteArray> encodeUtf16(QStringView text, bool bigEndian)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto n = static_cast<size_t>(text.size());
    if (!isWellFormedUtf16Units(units, n))
        return std::nullopt;
    if (n == 0)
        return QByteArray();
    QByteArray bytes(static_cast<qsizetype>(n * 2), Qt::Uninitialized);
    if (bigEndian)
        qToBigEndian<quint16>(units, static_cast<qsizetype>(n), bytes.data());
    else
        qToLittleEndian<quint16>(units, static_cast<qsizetype>(n), bytes.data());
    return bytes;
}

// ---------------------------------------------------------------------------
// UTF-32

std::optional<QString> decodeUtf32(const Byte* in, size_t n, bool bigEndian)
{
    // Bytes that do not fill a last scalar make the whole input invalid.
    if (n % 4 != 0)
        return std::nullopt;
    const size_t scalars = n / 4;
    // At most two UTF-16 units a scalar.
    QString text(static_cast<qsizetype>(scalars * 2), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    size_t o = 0;
    for (size_t i = 0; i < scalars; ++i) {
        const char32_t scalar = bigEndian ? qFromBigEndian<quint32>(in + 4 * i) : qFromLittleEndian<quint32>(in + 4 * i);
        // Surrogate values are refused even when two of them would form a pair, since UTF-32 holds
        // each character as one scalar.
        if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
            return std::nullopt;
        if (scalar >= 0x10000) {
            // The same split into surrogates as in decodeUtf8().
            out[o++] = static_cast<char16_t>(0xD7C0 + (scalar >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 | (scalar & 0x3FF));
        } else {
            out[o++] = static_cast<char16_t>(scalar);
        }
    }
    text.truncate(static_cast<qsizetype>(o));
    return text;
}

std::optional<QByteArray> encodeUtf32(QStringView text, bool bigEndian)
{
    // toUcs4() would quietly replace a lone surrogate, so such text has to be refused before it.
    if (!isWellFormedUtf16Units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())))
        return std::nullopt;
    const QList<uint> scalars = text.toUcs4();
    if (scalars.isEmpty())
        return QByteArray();
    QByteArray bytes(scalars.size() * 4, Qt::Uninitialized);
    if (bigEndian)
        qToBigEndian<quint32>(scalars.constData(), scalars.size(), bytes.data());
    else
        qToLittleEndian<quint32>(scalars.constData(), scalars.size(), bytes.data());
    return bytes;
}

// ---------------------------------------------------------------------------
// Single-byte encodings

std::optional<QString> decodeCodePage(const Byte* in, size_t n, const char16_t* high)
{
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    size_t i = 0;
    while (i < n) {
        // One byte gives one unit, so a single index serves both sides and a block store stays
        // within the `n` units of the buffer.
        i += widenAscii(in + i, out + i, n - i);
        if (i >= n)
            break;
        const Byte c = in[i];
        if (c < 0x80) {
            out[i++] = c;
            continue;
        }
        // `c` is at least 80 here, which keeps the index within 0-127.
        const char16_t unit = high[c - 0x80];
        if (unit == 0)
            return std::nullopt;
        out[i++] = unit;
    }
    return text;
}

std::optional<QByteArray> encodeLatin1(QStringView text)
{
    // OR-ing a chunk at a time lets the compiler vectorise the check.
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto n = static_cast<size_t>(text.size());
    for (size_t start = 0; start < n; start += 4096) {
        const size_t end = std::min(n, start + 4096);
        // Gathers the bits of all units in the chunk: 0041 and 20AC give 20ED, above FF, so at
        // least one unit has no Latin-1 byte. Checking after each chunk ends the scan early on
        // text that does not fit.
        char16_t all = 0;
        for (size_t i = start; i < end; ++i)
            all |= units[i];
        if (all > 0xFF)
            return std::nullopt;
    }
    // Loses nothing, as each unit is now known to fit in one byte.
    return text.toLatin1();
}

// The counterpart of decodeCodePage(), with a table entry for each UTF-16 unit. A surrogate has no
// entry, so characters beyond U+FFFF fail at their first half.
std::optional<QByteArray> encodeCodePage(QStringView text, const ReverseTable& table)
{
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    const auto n = static_cast<size_t>(text.size());
    QByteArray bytes(static_cast<qsizetype>(n), Qt::Uninitialized);
    Byte* out = reinterpret_cast<Byte*>(bytes.data());
    size_t i = 0;
    while (i < n) {
        // Stores eight bytes for eight units at the same index, so it stays within the buffer.
        i += narrowAscii(in + i, out + i, n - i);
        if (i >= n)
            break;
        const char16_t unit = in[i];
        if (unit < 0x80) {
            out[i++] = static_cast<Byte>(unit);
            continue;
        }
        // ASCII is dealt with above, U+0000 included, so 0 can only mean that the code page lacks
        // the character.
        const Byte b = table[unit];
        if (b == 0)
            return std::nullopt;
        out[i++] = b;
    }
    return bytes;
}

const Byte* bytesOf(QByteArrayView bytes) { return reinterpret_cast<const Byte*>(bytes.data()); }

}

namespace StrictTextCodec {

// Gives the whole text or nothing. The encoding is taken as told: no byte order mark is looked
// for, and one in Unicode input is kept as a character.
std::optional<QString> decode(QByteArrayView bytes, TextEncoding encoding)
{
    const Byte* in = bytesOf(bytes);
    const auto n = static_cast<size_t>(bytes.size());
    switch (encoding) {
    case TextEncoding::utf8:
        return decodeUtf8(in, n);
    case TextEncoding::utf16LittleEndian:
        return decodeUtf16(in, n, false);
    case TextEncoding::utf16BigEndian:
        return decodeUtf16(in, n, true);
    case TextEncoding::utf32LittleEndian:
        return decodeUtf32(in, n, false);
    case TextEncoding::utf32BigEndian:
        return decodeUtf32(in, n, true);
    case TextEncoding::isoLatin1:
        // Every byte is a character.
        return QString::fromLatin1(bytes);
    case TextEncoding::windowsCP1252:
    case TextEncoding::macOSRoman:
        return decodeCodePage(in, n, highTable(encoding));
    }
    // Reached only for a value that is none of the encodings listed.
    return std::nullopt;
}

// Writes no byte order mark of its own; the text must hold U+FEFF if one is wanted.
std::optional<QByteArray> encode(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::utf8:
        // toUtf8() puts a replacement character in place of a lone surrogate, so the text is
        // checked before.
        if (!isWellFormedUtf16Units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())))
            return std::nullopt;
        return text.toUtf8();
    case TextEncoding::utf16LittleEndian:
        return encodeUtf16(text, false);
    case TextEncoding::utf16BigEndian:
        return encodeUtf16(text, true);
    case TextEncoding::utf32LittleEndian:
        return encodeUtf32(text, false);
    case TextEncoding::utf32BigEndian:
        return encodeUtf32(text, true);
    case TextEncoding::isoLatin1:
        return encodeLatin1(text);
    case TextEncoding::windowsCP1252:
    case TextEncoding::macOSRoman:
        return encodeCodePage(text, reverseTable(encoding));
    }
    return std::nullopt;
}

// Makes the same decisions as decodeUtf8(), through the same utf8SequenceLength(), but without
// building a text. Empty input is well formed.
bool isWellFormedUtf8(QByteArrayView bytes)
{
    const Byte* in = bytesOf(bytes);
    const auto n = static_cast<size_t>(bytes.size());
    size_t i = 0;
    while (i < n) {
        i += skipAscii(in + i, n - i);
        if (i >= n)
            break;
        // Also takes the ASCII bytes that skipAscii() leaves in a short tail, as sequences of
        // length 1.
        const size_t length = utf8SequenceLength(in, i, n);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool isValidWindows1252(QByteArrayView bytes)
{
    const Byte* in = bytesOf(bytes);
    const auto n = static_cast<size_t>(bytes.size());
    // The block scan runs once; from the first block with an undefined byte, or from the tail, the
    // rest is read byte by byte.
    for (size_t i = skipDefinedInWindows1252(in, n); i < n; ++i) {
        // The range test has to come first: for an ASCII byte the table index would be negative.
        if (in[i] >= 0x80 && in[i] <= 0x9F && kWindows1252High[in[i] - 0x80] == 0)
            return false;
    }
    return true;
}

// Looks for a byte in 80-9F, the range in which ISO 8859-1 and Windows-1252 differ.
bool hasC1Byte(QByteArrayView bytes)
{
    const Byte* in = bytesOf(bytes);
    const auto n = static_cast<size_t>(bytes.size());
    size_t i = 0;
    while (i < n) {
        i += skipOutsideC1(in + i, n - i);
        // Covers the block the scan stopped at, where the loop below is bound to find its byte, or
        // a tail of fewer than 16. Without SSE2 the scan passes nothing and this walks the input
        // 16 bytes at a time.
        const size_t end = std::min(n, i + 16);
        for (; i < end; ++i) {
            if (in[i] >= 0x80 && in[i] <= 0x9F)
                return true;
        }
    }
    return false;
}

}

}
