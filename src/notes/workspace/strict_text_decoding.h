#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The encodings a note file may be read in.
enum class NoteTextEncoding {
    utf32BigEndian,
    utf32LittleEndian,
    utf8,
    utf16BigEndian,
    utf16LittleEndian,
    windowsCP1252,
    macOSRoman,
    isoLatin1,
};

// Decodes `bytes` as exactly one encoding, refusing anything that is not valid
// text in it (malformed or overlong UTF-8, lone surrogates, odd lengths, the
// byte values Windows-1252 leaves undefined). A byte-order mark is not
// consumed: it becomes an ordinary U+FEFF.
std::optional<QString> decodeStrictly(QByteArrayView bytes, NoteTextEncoding encoding);
