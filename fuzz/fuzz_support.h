#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace qm::Fuzz {

// Stops the run the way a sanitizer report does, so libFuzzer keeps the input.
[[noreturn]] void fail(const char* what);
inline void require(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

// The input read as UTF-8, as a note's file would be.
QString text(const std::uint8_t* data, std::size_t size);

// A Qt application for targets that need fonts or text documents, offscreen.
void startGuiApplication();

}
