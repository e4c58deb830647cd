#pragma once

namespace qm {

// The encodings the strict codec reads and writes. Subsystems keep their own
// lists (what a menu offers, what a file may be guessed as) and map onto this.
enum class TextEncoding {
    utf8,
    utf16LittleEndian,
    utf16BigEndian,
    utf32LittleEndian,
    utf32BigEndian,
    isoLatin1,
    windowsCP1252,
    macOSRoman,
};

}
