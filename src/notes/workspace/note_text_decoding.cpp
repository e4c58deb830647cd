/*
 * Turns the bytes of a note into text by trying the surest evidence first. A byte-order mark
 * settles the encoding; otherwise the zero-byte guesses are tried, and then the fixed fallbacks.
 * The guesses have to come before the fallbacks because a zero byte is valid UTF-8, so plain
 * English text in UTF-16 could pass as UTF-8 full of null characters.
 */
#include "notes/workspace/note_text_decoding.h"

#include "platform/strict_text_codec.h"
#include "platform/utf16_zero_guess.h"

#include <array>

namespace qm {

namespace {

struct ByteOrderMark {
    // A view of a string literal. Its length is given by hand, since a mark can contain zero
    // bytes, at which a measured length would stop.
    QByteArrayView bytes;
    NoteTextEncoding encoding;
};

// In testing order: the UTF-32 little-endian mark begins with the UTF-16 one.
const std::array<ByteOrderMark, 5> kMarks = {{
    {QByteArrayView("\x00\x00\xFE\xFF", 4), NoteTextEncoding::utf32BigEndian},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), NoteTextEncoding::utf32LittleEndian},
    {QByteArrayView("\xEF\xBB\xBF", 3), NoteTextEncoding::utf8},
    {QByteArrayView("\xFE\xFF", 2), NoteTextEncoding::utf16BigEndian},
    {QByteArrayView("\xFF\xFE", 2), NoteTextEncoding::utf16LittleEndian},
}};

// UTF-8 comes first because its rules reject most text in other encodings, while single-byte
// encodings accept nearly anything: the UTF-8 bytes C3 A9 for "é" would read as "Ã©" in
// Windows-1252.
constexpr std::array<NoteTextEncoding, 4> kFallbacks = {
    NoteTextEncoding::utf8,
    NoteTextEncoding::windowsCP1252,
    NoteTextEncoding::macOSRoman,
    NoteTextEncoding::isoLatin1,
};

// One U+FEFF left at the start by a decoder is a mark, not text.
QString withoutLeadingMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

}

std::optional<NoteTextEncoding> detectUTF32Encoding(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    // UTF-32 comes in units of four bytes, and fewer than two units are not judged. The test also
    // keeps the reads up to i + 3 inside the array.
    if (n < 8 || n % 4 != 0)
        return std::nullopt;
    qsizetype littleEndian = 0;
    qsizetype bigEndian = 0;
    for (qsizetype i = 0; i < n; i += 4) {
        const bool zero0 = bytes[i] == 0;
        const bool zero1 = bytes[i + 1] == 0;
        const bool zero2 = bytes[i + 2] == 0;
        const bool zero3 = bytes[i + 3] == 0;
        littleEndian += zero1 + zero2 + zero3;
        bigEndian += zero0 + zero1 + zero2;
    }
    if (littleEndian >= n / 2)
        return NoteTextEncoding::utf32LittleEndian;
    if (bigEndian >= n / 2)
        return NoteTextEncoding::utf32BigEndian;
    return std::nullopt;
}

std::optional<NoteTextEncoding> detectUTF16Encoding(const QByteArray& bytes)
{
    // Whole code units only, and zeros in at least half of them on one side
    // (the count rounded down).
    constexpr Utf16ZeroRule kRule{.minimumLength = 4, .wholeUnitsOnly = true, .minimumShare = 0.5, .roundsDown = true};
    return guessUtf16FromZeros(bytes, kRule);
}

std::optional<QString> decodeNoteText(const QByteArray& bytes)
{
    const QByteArrayView data(bytes);
    for (const ByteOrderMark& mark : kMarks) {
        if (data.startsWith(mark.bytes)) {
            // A marked file is that encoding or nothing.
            auto text = StrictTextCodec::decode(data.sliced(mark.bytes.size()), mark.encoding);
            if (!text)
                return std::nullopt;
            // The mark itself is already cut off, so this drops a second one, as in a file marked
            // twice.
            return withoutLeadingMark(std::move(*text));
        }
    }
    // UTF-32 is asked first, since its many zero bytes can look like UTF-16 too. A guess that
    // fails to decode is passed over, unlike a mark.
    for (auto detect : {&detectUTF32Encoding, &detectUTF16Encoding}) {
        const auto guess = detect(bytes);
        if (!guess)
            continue;
        if (auto text = StrictTextCodec::decode(data, *guess))
            return withoutLeadingMark(std::move(*text));
    }
    for (NoteTextEncoding encoding : kFallbacks) {
        if (auto text = StrictTextCodec::decode(data, encoding))
            return withoutLeadingMark(std::move(*text));
    }
    return std::nullopt;
}

}
