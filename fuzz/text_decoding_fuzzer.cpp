// Any bytes a file may hold through the strict decoders, the text editor's
// encoding detection and the notes' decoding. Nothing may be replaced or
// dropped silently: what decodes encodes back to the same bytes.
#include "fuzz_support.h"

#include "notes/workspace/note_text_decoding.h"
#include "platform/strict_text_codec.h"
#include "text_editor/model/text_codec.h"

#include <QByteArray>

namespace {

using qm::TextEncoding;

constexpr TextEncoding kEncodings[] = {
    TextEncoding::utf8,           TextEncoding::utf16LittleEndian, TextEncoding::utf16BigEndian,
    TextEncoding::utf32LittleEndian, TextEncoding::utf32BigEndian, TextEncoding::isoLatin1,
    TextEncoding::windowsCP1252,  TextEncoding::macOSRoman,
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    // Wraps the fuzzer's memory without copying it, so `bytes` is valid only during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const TextEncoding encoding : kEncodings) {
        const std::optional<QString> text = StrictTextCodec::decode(bytes, encoding);
        // Comparing for equality checks both directions: the quick test may neither pass bytes
        // that decoding refuses nor refuse bytes it accepts.
        if (encoding == TextEncoding::utf8)
            Fuzz::require(StrictTextCodec::isWellFormedUtf8(bytes) == text.has_value(), "UTF-8 test agrees with decoding");
        if (encoding == TextEncoding::windowsCP1252)
            Fuzz::require(StrictTextCodec::isValidWindows1252(bytes) == text.has_value(),
                          "Windows-1252 test agrees with decoding");
        // Refusing the bytes is a valid outcome; the round trip below binds only what was
        // accepted.
        if (!text)
            continue;
        // No mark is added back here, so a byte order mark at the start must survive strict
        // decoding as part of the text.
        const std::optional<QByteArray> encoded = StrictTextCodec::encode(*text, encoding);
        Fuzz::require(encoded.has_value(), "decoded text encodes again");
        Fuzz::require(*encoded == bytes, "decoded text encodes to the same bytes");
    }

    const TextCodec::Decoded decoded = TextCodec::detectAndDecode(bytes);
    Fuzz::require(decoded.encoding == TextCodec::detect(bytes), "detection in one pass agrees");
    Fuzz::require(decoded.text == TextCodec::decode(bytes, decoded.encoding), "decoding in one pass agrees");
    if (decoded.text) {
        std::optional<QByteArray> written = TextCodec::encode(*decoded.text, decoded.encoding);
        Fuzz::require(written.has_value(), "an opened file can be saved");
        // Here the encoder's output carries no byte order mark, so one found in the input is put
        // back before comparing. The UTF-8 bytes EF BB BF 41 must encode again to 41 alone and
        // match once the three bytes are prepended.
        if (beginsWithByteOrderMark(bytes, decoded.encoding))
            written->prepend(byteOrderMark(decoded.encoding));
        Fuzz::require(*written == bytes, "opening and saving keeps the bytes");
    }

    // No result is checked here, so only a crash, a hang or a sanitizer report can fail this step.
    decodeNoteText(bytes);
    return 0;
}
