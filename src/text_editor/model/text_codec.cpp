#include "text_editor/model/text_codec.h"

#include "platform/strict_text_codec.h"
#include "platform/utf16_zero_guess.h"

namespace qm {

namespace {

TextEncoding codecEncoding(TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::utf8: return TextEncoding::utf8;
    case TextFileEncoding::utf16:
    case TextFileEncoding::utf16LittleEndian: return TextEncoding::utf16LittleEndian;
    case TextFileEncoding::utf16BigEndian: return TextEncoding::utf16BigEndian;
    case TextFileEncoding::isoLatin1: return TextEncoding::isoLatin1;
    case TextFileEncoding::windowsCP1252: return TextEncoding::windowsCP1252;
    case TextFileEncoding::macOSRoman: return TextEncoding::macOSRoman;
    }
    Q_UNREACHABLE();
    return TextEncoding::utf8;
}

std::optional<TextFileEncoding> detectByMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextFileEncoding::utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return TextFileEncoding::utf16LittleEndian;
    if (bytes.startsWith("\xFE\xFF"))
        return TextFileEncoding::utf16BigEndian;
    return std::nullopt;
}

// Zeros in the high bytes of code units betray UTF-16 when they sit at
// least 0.3 of the time on one side; only a guess, which the caller drops
// when the bytes are not valid UTF-16 after all.
std::optional<TextFileEncoding> guessByZeros(QByteArrayView bytes)
{
    constexpr Utf16ZeroRule kRule{.minimumLength = 1, .wholeUnitsOnly = false, .minimumShare = 0.3, .roundsDown = false};
    switch (guessUtf16FromZeros(bytes, kRule).value_or(TextEncoding::utf8)) {
    case TextEncoding::utf16LittleEndian: return TextFileEncoding::utf16LittleEndian;
    case TextEncoding::utf16BigEndian: return TextFileEncoding::utf16BigEndian;
    default: return std::nullopt;
    }
}

// The detection after the UTF-8 test, for bytes that are not UTF-8:
// Windows-1252 when some byte is one of the characters it adds in 80-9F
// (control codes in ISO 8859-1) and none is one it leaves undefined.
TextFileEncoding detectSingleByte(QByteArrayView bytes)
{
    if (StrictTextCodec::hasC1Byte(bytes) && StrictTextCodec::isValidWindows1252(bytes))
        return TextFileEncoding::windowsCP1252;
    return TextFileEncoding::isoLatin1;
}

}

namespace TextCodec {

TextFileEncoding detect(QByteArrayView bytes)
{
    if (const std::optional<TextFileEncoding> encoding = detectByMark(bytes))
        return *encoding;
    if (const std::optional<TextFileEncoding> guess = guessByZeros(bytes);
        guess && StrictTextCodec::decode(bytes, codecEncoding(*guess)))
        return *guess;
    if (StrictTextCodec::isWellFormedUtf8(bytes))
        return TextFileEncoding::utf8;
    return detectSingleByte(bytes);
}

Decoded detectAndDecode(QByteArrayView bytes)
{
    if (const std::optional<TextFileEncoding> encoding = detectByMark(bytes))
        return {*encoding, decode(bytes, *encoding)};
    if (const std::optional<TextFileEncoding> guess = guessByZeros(bytes)) {
        if (std::optional<QString> text = decode(bytes, *guess))
            return {*guess, std::move(text)};
    }
    // Decoding as UTF-8 is the UTF-8 test, done once; without a mark there
    // is none to leave out.
    if (std::optional<QString> text = StrictTextCodec::decode(bytes, TextEncoding::utf8))
        return {TextFileEncoding::utf8, std::move(text)};
    const TextFileEncoding encoding = detectSingleByte(bytes);
    return {encoding, decode(bytes, encoding)};
}

std::optional<QString> decode(QByteArrayView bytes, TextFileEncoding encoding)
{
    if (beginsWithByteOrderMark(bytes, encoding))
        bytes = bytes.sliced(byteOrderMark(encoding).size());
    return StrictTextCodec::decode(bytes, codecEncoding(encoding));
}

std::optional<QByteArray> encode(QStringView text, TextFileEncoding encoding)
{
    return StrictTextCodec::encode(text, codecEncoding(encoding));
}

}

}
