#pragma once

#include "notes/document/text_edit.h"

#include <QStringView>

#include <optional>

namespace qm {

// A tick in the preview changes the box of one checklist line in the note's
// Markdown and nothing else. The preview may lag behind the note (typing in
// the source beside it re-renders only after a pause), so the line it shows
// is looked up in the note as it is now.
namespace NoteChecklistTick {

// The box of one checklist line set to its new state: the same one-unit
// change in the Markdown the preview was rendered from and in the note now.
struct Change {
    TextReplacement inRendered;
    TextReplacement inNote;
};

// The change that sets the box of line `line` (counted as the block parser
// counts lines; a line the preview showed as a checklist item) to `checked`,
// given that the preview was rendered from `rendered` and the note now holds
// `current`. Nothing when that line is no longer the same checklist item in
// `current`, or when an edit since the render may have changed what it is
// (a code fence above it).
std::optional<Change> tick(QStringView rendered, QStringView current, int line, bool checked);

}

}
