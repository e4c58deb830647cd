/*
 * Strings are encoded in pieces: room for a piece's worst case is made at the end of the buffer,
 * the units are written through a raw pointer without further checks, and the unused room is cut
 * off again. This holds only while the worst-case constants cover every branch that writes.
 */
#include "platform/json_writer.h"

#include <QChar>

#include <algorithm>

namespace qm {

namespace JsonWriter {

namespace {

char hexDigit(unsigned value)
{
    value &= 0xF;
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

// Room for `more` bytes at the end, growing by doubling so that a long text
// appended piece by piece is copied a bounded number of times.
char* appendSpace(QByteArray& out, qsizetype more)
{
    const qsizetype at = out.size();
    if (at + more > out.capacity())
        out.reserve(std::max(out.capacity() * 2, at + more));
    // The added bytes have no defined content until the caller writes them, and the pointer
    // returned is good until the buffer next grows.
    out.resize(at + more);
    return out.data() + at;
}

// Per UTF-16 unit at most six bytes (an escape); a pair straddling the end of
// a piece adds one unit of four bytes.
constexpr qsizetype kChunk = 1 << 16;
constexpr qsizetype kWorstPerUnit = 6;

}

void appendString(QByteArray& out, QStringView text, StringStyle style)
{
    out.append('"');
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in != end) {
        const char16_t* const pieceEnd = in + std::min(kChunk, qsizetype(end - in));
        // A full piece of 65536 units asks for 65536 * 6 + 4 = 393220 bytes.
        char* p = appendSpace(out, (pieceEnd - in) * kWorstPerUnit + 4);
        auto escape = [&p](char16_t unit) {
            *p++ = '\\';
            *p++ = 'u';
            *p++ = hexDigit(unit >> 12);
            *p++ = hexDigit(unit >> 8);
            *p++ = hexDigit(unit >> 4);
            *p++ = hexDigit(unit);
        };
        while (in < pieceEnd) {
            const char16_t unit = *in++;
            if (unit < 0x80) {
                if (unit >= 0x20 && unit != '"' && unit != '\\' && !(unit == '/' && style.escapesSlash)) {
                    *p++ = char(unit);
                    continue;
                }
                switch (unit) {
                case '"': *p++ = '\\'; *p++ = '"'; break;
                case '\\': *p++ = '\\'; *p++ = '\\'; break;
                case '/': *p++ = '\\'; *p++ = '/'; break;
                case '\b': *p++ = '\\'; *p++ = 'b'; break;
                case '\f': *p++ = '\\'; *p++ = 'f'; break;
                case '\n': *p++ = '\\'; *p++ = 'n'; break;
                case '\r': *p++ = '\\'; *p++ = 'r'; break;
                case '\t': *p++ = '\\'; *p++ = 't'; break;
                default: escape(unit);
                }
            } else if (unit < 0x800) {
                *p++ = char(0xC0 | (unit >> 6));
                *p++ = char(0x80 | (unit & 0x3F));
            } else if (!QChar::isSurrogate(unit)) {
                *p++ = char(0xE0 | (unit >> 12));
                *p++ = char(0x80 | ((unit >> 6) & 0x3F));
                *p++ = char(0x80 | (unit & 0x3F));
            } else if (QChar::isHighSurrogate(unit) && in != end && QChar::isLowSurrogate(*in)) {
                // The test above looks to the end of the text, not of the piece, so a pair may
                // take one unit of the next piece; `in` is then past pieceEnd and the loop stops.
                // D83D DE00 becomes U+1F600, written F0 9F 98 80.
                const char32_t code = QChar::surrogateToUcs4(unit, *in++);
                *p++ = char(0xF0 | (code >> 18));
                *p++ = char(0x80 | ((code >> 12) & 0x3F));
                *p++ = char(0x80 | ((code >> 6) & 0x3F));
                *p++ = char(0x80 | (code & 0x3F));
            } else {
                escape(unit); // a lone surrogate has no UTF-8 form
            }
        }
        // What is left of the room goes, so the next piece or the closing quote follows the last
        // byte written.
        out.truncate(p - out.constData());
    }
    out.append('"');
}

}

}
