#pragma once

#include "notes/markdown/note_attributed_string.h"

#include <optional>

namespace qm {

// The whole lines in which two renderings of a note differ, so a view can
// swap only those: units [start, oldEnd) of the old rich text became
// [start, newEnd) of the new one. `start` is the start of a line; both ends
// are the end of a line (before its line feed, or the end of the text).
struct NoteRenderingChange {
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;

    // Nothing when the two are the same text with the same attributes.
    static std::optional<NoteRenderingChange> between(const NoteAttributedString& old, const NoteAttributedString& now);

    friend bool operator==(const NoteRenderingChange&, const NoteRenderingChange&) = default;
};

}
