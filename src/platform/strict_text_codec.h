#pragma once

#include "platform/text_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// Strict conversions between bytes and text. Nothing is replaced or dropped
// silently: bytes that are not valid in an encoding, and text an encoding
// cannot hold, give no value. (Qt's codecs accept odd UTF-16, lone surrogates
// and undefined Windows-1252 bytes, and write "?" for characters Latin-1
// lacks.) Byte-order marks are the caller's business: a leading mark decodes
// to U+FEFF like any other, and encode() writes none.
namespace StrictTextCodec {

// The bytes as text, or none when they are not valid in the encoding
// (malformed or overlong UTF-8, lone surrogates, lengths that are not whole
// code units, scalars above U+10FFFF, the bytes Windows-1252 leaves undefined).
std::optional<QString> decode(QByteArrayView bytes, TextEncoding encoding);

// The text as bytes, or none when a character (or a lone surrogate) has no
// representation in the encoding.
std::optional<QByteArray> encode(QStringView text, TextEncoding encoding);

// decode() as UTF-8 would give text; cheaper, as nothing is built.
bool isWellFormedUtf8(QByteArrayView bytes);

// decode() as Windows-1252 would give text: no byte is one of the five it
// leaves undefined (81, 8D, 8F, 90, 9D).
bool isValidWindows1252(QByteArrayView bytes);

// Whether some byte lies in 80-9F, where ISO 8859-1 has control codes and
// Windows-1252 mostly printable characters.
bool hasC1Byte(QByteArrayView bytes);

}

}
