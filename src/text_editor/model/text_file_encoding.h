#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The seven encodings a text-editor tab can read and write, in menu order.
// The case names are what the session snapshot stores.
enum class TextFileEncoding {
    utf8,
    utf16,             // little-endian, the same bytes as utf16LittleEndian
    utf16LittleEndian,
    utf16BigEndian,
    isoLatin1,
    windowsCP1252,
    macOSRoman,
};

QList<TextFileEncoding> allTextFileEncodings();

// "utf8", "utf16LittleEndian", ... (the case name).
QString rawValue(TextFileEncoding encoding);
// Exactly one of the seven raw values (case-sensitive); none otherwise.
std::optional<TextFileEncoding> textFileEncodingFromRawValue(const QString& raw);

// "UTF-8", "UTF-16 LE", "Mac OS Roman", ...: the menu, status bar and printed lines.
QString displayName(TextFileEncoding encoding);

// EF BB BF, FF FE or FE FF; empty for the single-byte encodings.
QByteArray byteOrderMark(TextFileEncoding encoding);

// True exactly when the encoding has a mark and `bytes` begin with it.
bool beginsWithByteOrderMark(QByteArrayView bytes, TextFileEncoding encoding);

// Hashes like the raw value string, so sets and maps agree with stored names.
size_t qHash(TextFileEncoding encoding, size_t seed = 0) noexcept;

}
