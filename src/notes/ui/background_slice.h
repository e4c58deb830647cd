#pragma once

#include <QtGlobal>

namespace qm {

// How long each of the preview's jobs in the background (writing a long
// rendering into its view, laying its blocks out) runs before it lets the
// event loop go on. Both may run in one pass of the loop and a key typed
// meanwhile waits for them: with the key itself, a few milliseconds in a
// 10 MiB note, the wait stays within a frame.
constexpr qint64 kBackgroundSliceMilliseconds = 3;

}
