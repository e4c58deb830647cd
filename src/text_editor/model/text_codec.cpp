#include "text_editor/model/text_codec.h"

#include "platform/strict_text_codec.h"

#include <cstring>

namespace qm {

namespace {

using Byte = unsigned char;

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

struct ZeroCounts {
    size_t even = 0;
    size_t odd = 0;
};

ZeroCounts countZeroBytes(const Byte* in, size_t n)
{
    ZeroCounts counts;
    // Text files rarely hold a zero byte at all.
    if (std::memchr(in, 0, n) == nullptr)
        return counts;
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        counts.even += in[i] == 0;
        counts.odd += in[i + 1] == 0;
    }
    if (i < n)
        counts.even += in[i] == 0;
    return counts;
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

// Zeros in the high bytes of code units betray UTF-16; only a guess, which
// the caller drops when the bytes are not valid UTF-16 after all.
std::optional<TextFileEncoding> guessByZeros(QByteArrayView bytes)
{
    const auto n = static_cast<size_t>(bytes.size());
    if (n == 0)
        return std::nullopt;
    const ZeroCounts zeros = countZeroBytes(reinterpret_cast<const Byte*>(bytes.data()), n);
    const double evenRatio = double(zeros.even) / double((n + 1) / 2);
    const double oddRatio = n / 2 == 0 ? 0.0 : double(zeros.odd) / double(n / 2);
    if (zeros.odd > 0 && oddRatio >= 0.3 && oddRatio > 2 * evenRatio)
        return TextFileEncoding::utf16LittleEndian;
    if (zeros.even > 0 && evenRatio >= 0.3 && evenRatio > 2 * oddRatio)
        return TextFileEncoding::utf16BigEndian;
    return std::nullopt;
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
