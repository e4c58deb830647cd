#pragma once

#include <QString>

#include <ostream>

// Readable QStrings in test failures: control and non-ASCII units as \uXXXX.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (const QChar unit : text) {
        if (unit.unicode() >= 0x20 && unit.unicode() < 0x7F) {
            *out << char(unit.unicode());
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(unit.unicode()));
            *out << escaped;
        }
    }
    *out << '"';
}
