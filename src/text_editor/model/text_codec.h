#pragma once

#include "text_editor/model/text_file_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// The text editor's reading and writing of file bytes: its encoding guess,
// and the seven encodings over the strict platform codec. Nothing is
// replaced or dropped silently.
namespace TextCodec {

// Guesses the encoding of a whole file from its marks, its zero bytes (when
// they make valid UTF-16) and whether it is well-formed UTF-8. Never fails;
// never gives utf16 or macOSRoman.
TextFileEncoding detect(QByteArrayView bytes);

// The bytes as text, or none when they are not valid in the encoding. The
// encoding's own byte-order mark, when the bytes begin with it, is left out.
std::optional<QString> decode(QByteArrayView bytes, TextFileEncoding encoding);

// The text as bytes without any mark, or none when a character (or a lone
// surrogate) has no representation in the encoding.
std::optional<QByteArray> encode(QStringView text, TextFileEncoding encoding);

struct Decoded {
    TextFileEncoding encoding;
    std::optional<QString> text;
};
// detect() followed by decode() with its result, with the UTF-8 test and the
// UTF-8 decoding done in one pass: what opening a file needs.
Decoded detectAndDecode(QByteArrayView bytes);

}

}
