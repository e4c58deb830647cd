#pragma once

#include <QtGlobal>

namespace qm {

// How long the preview's job in the background (laying its blocks out) runs
// before it lets the event loop go on. A key typed meanwhile waits for it:
// with the key itself, a few milliseconds in a 10 MiB note, the wait stays
// within a frame.
constexpr qint64 kBackgroundSliceMilliseconds = 3;

}
