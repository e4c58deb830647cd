/*
 * Gives each text-file encoding its stored name, its label, its byte-order mark and its hash.
 * Reading a stored name back compares it with the names that rawValue() writes, so there is no
 * second table to keep in step. The functions keep no state between calls.
 */
#include "text_editor/model/text_file_encoding.h"

#include <QHashFunctions>

namespace qm {

QList<TextFileEncoding> allTextFileEncodings()
{
    return {TextFileEncoding::utf8,          TextFileEncoding::utf16,
            TextFileEncoding::utf16LittleEndian, TextFileEncoding::utf16BigEndian,
            TextFileEncoding::isoLatin1,     TextFileEncoding::windowsCP1252,
            TextFileEncoding::macOSRoman};
}

QString rawValue(TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::utf8: return QStringLiteral("utf8");
    case TextFileEncoding::utf16: return QStringLiteral("utf16");
    case TextFileEncoding::utf16LittleEndian: return QStringLiteral("utf16LittleEndian");
    case TextFileEncoding::utf16BigEndian: return QStringLiteral("utf16BigEndian");
    case TextFileEncoding::isoLatin1: return QStringLiteral("isoLatin1");
    case TextFileEncoding::windowsCP1252: return QStringLiteral("windowsCP1252");
    case TextFileEncoding::macOSRoman: return QStringLiteral("macOSRoman");
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; a
    // value outside the enum must not get here.
    Q_UNREACHABLE();
    return QString();
}

std::optional<TextFileEncoding> textFileEncodingFromRawValue(const QString& raw)
{
    // An encoding left out of allTextFileEncodings() would not be found here, even with a name in
    // rawValue().
    for (const TextFileEncoding encoding : allTextFileEncodings()) {
        if (rawValue(encoding) == raw)
            return encoding;
    }
    return std::nullopt;
}

QString displayName(TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::utf8: return QStringLiteral("UTF-8");
    case TextFileEncoding::utf16: return QStringLiteral("UTF-16");
    case TextFileEncoding::utf16LittleEndian: return QStringLiteral("UTF-16 LE");
    case TextFileEncoding::utf16BigEndian: return QStringLiteral("UTF-16 BE");
    case TextFileEncoding::isoLatin1: return QStringLiteral("ISO Latin-1");
    case TextFileEncoding::windowsCP1252: return QStringLiteral("Windows-1252");
    case TextFileEncoding::macOSRoman: return QStringLiteral("Mac OS Roman");
    }
    Q_UNREACHABLE();
    return QString();
}

QByteArray byteOrderMark(TextFileEncoding encoding)
{
    switch (encoding) {
    case TextFileEncoding::utf8: return QByteArrayLiteral("\xEF\xBB\xBF");
    // Both little-endian encodings share one mark, so the mark alone cannot tell them apart.
    case TextFileEncoding::utf16:
    case TextFileEncoding::utf16LittleEndian: return QByteArrayLiteral("\xFF\xFE");
    case TextFileEncoding::utf16BigEndian: return QByteArrayLiteral("\xFE\xFF");
    case TextFileEncoding::isoLatin1:
    case TextFileEncoding::windowsCP1252:
    case TextFileEncoding::macOSRoman: return QByteArray();
    }
    Q_UNREACHABLE();
    return QByteArray();
}

bool beginsWithByteOrderMark(QByteArrayView bytes, TextFileEncoding encoding)
{
    const QByteArray mark = byteOrderMark(encoding);
    // Any byte array starts with an empty one, so without the emptiness test the single-byte
    // encodings would match every input.
    return !mark.isEmpty() && bytes.startsWith(mark);
}

size_t qHash(TextFileEncoding encoding, size_t seed) noexcept
{
    // Equal encodings have equal names and so equal hashes, as QHash and QSet need.
    return qHash(rawValue(encoding), seed);
}

}
