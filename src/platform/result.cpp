/*
 * Words errno values through strerror, decoding its text from the locale's 8-bit encoding.
 */
#include "platform/result.h"

#include <cstring>

namespace qm {

QString systemErrorText(int errnoValue) { return QString::fromLocal8Bit(std::strerror(errnoValue)); }

Error Error::fromErrno(int errnoValue) { return {QString(), errnoValue, systemErrorText(errnoValue)}; }

}
