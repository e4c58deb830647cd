/*
 * Counts zero bytes at even and odd offsets in one pass and compares their shares to guess a
 * UTF-16 byte order; ASCII text stored as little-endian has its zeros at odd offsets.
 */
#include "platform/utf16_zero_guess.h"

#include <cmath>
#include <cstring>

namespace qm {

std::optional<TextEncoding> guessUtf16FromZeros(QByteArrayView bytes, const Utf16ZeroRule& rule)
{
    const qsizetype n = bytes.size();
    if (n == 0 || n < rule.minimumLength || (rule.wholeUnitsOnly && n % 2 != 0))
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Text files rarely hold a zero byte at all.
    if (std::memchr(in, 0, static_cast<size_t>(n)) == nullptr)
        return std::nullopt;
    qsizetype even = 0;
    qsizetype odd = 0;
    qsizetype i = 0;
    for (; i + 1 < n; i += 2) {
        even += in[i] == 0;
        odd += in[i + 1] == 0;
    }
    // An odd length leaves one last byte at an even offset: 5 bytes give 3 even places and 2 odd
    // ones.
    if (i < n)
        even += in[i] == 0;

    const qsizetype evenUnits = (n + 1) / 2;
    const qsizetype oddUnits = n / 2;
    const double evenRatio = double(even) / double(evenUnits);
    const double oddRatio = oddUnits == 0 ? 0.0 : double(odd) / double(oddUnits);
    const auto enough = [&rule](qsizetype zeros, qsizetype units, double ratio) {
        // A share that rounds down to 0 must not let a side without zeros pass.
        if (zeros == 0)
            return false;
        // With a share of 0.5 and 5 units, floor(2.5) lets 2 zeros pass, where the ratio 0.4 would
        // not.
        if (rule.roundsDown)
            return double(zeros) >= std::floor(rule.minimumShare * double(units));
        return ratio >= rule.minimumShare;
    };
    if (enough(odd, oddUnits, oddRatio) && oddRatio > 2 * evenRatio)
        return TextEncoding::utf16LittleEndian;
    if (enough(even, evenUnits, evenRatio) && evenRatio > 2 * oddRatio)
        return TextEncoding::utf16BigEndian;
    return std::nullopt;
}

}
