#pragma once

#include "platform/text_encoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// The encodings a note file may be read in: all the strict codec knows.
using NoteTextEncoding = TextEncoding;

// The bytes of a note file to text: a byte-order mark decides the encoding;
// without one, UTF-32 and UTF-16 are guessed from the zero bytes, then UTF-8,
// Windows-1252, Mac OS Roman and ISO Latin 1 are tried in turn. None when the
// bytes fit no encoding. Pure; safe on any thread.
std::optional<QString> decodeNoteText(const QByteArray& bytes);

// UTF-32 guess from where the zero bytes lie in each group of four.
std::optional<NoteTextEncoding> detectUTF32Encoding(const QByteArray& bytes);
// UTF-16 guess from the zero bytes at even and odd offsets.
std::optional<NoteTextEncoding> detectUTF16Encoding(const QByteArray& bytes);

}
