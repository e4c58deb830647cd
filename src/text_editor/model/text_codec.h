#pragma once

#include "text_editor/model/text_file_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Strict conversions between file bytes and text for the seven encodings.
// Nothing is replaced or dropped silently: bytes that are not valid in an
// encoding, and text an encoding cannot hold, give no value. (Qt's codecs
// accept odd UTF-16, lone surrogates and undefined Windows-1252 bytes, and
// write "?" for characters Latin-1 lacks.)
namespace TextCodec {

// Guesses the encoding of a whole file from its marks, its zero bytes and
// whether it is well-formed UTF-8. Never fails; never gives utf16 or macOSRoman.
TextFileEncoding detect(QByteArrayView bytes);

// The bytes as text, or none when they are not valid in the encoding. One
// leading U+FEFF (a decoded byte-order mark) is left out.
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

bool isWellFormedUtf8(QByteArrayView bytes);
// No lone surrogates.
bool isWellFormedUtf16(QStringView text);

}
