#pragma once

#include "notes/markdown/note_attributed_string.h"

#include <QString>

namespace qm {

// Styles the text between marker pairs and removes the markers: repeatedly
// the first opener of the current text is paired with the first closer after
// it, until no pair is left or a pair holds nothing. Runs in about linear
// time however many pairs there are.
namespace TagMarkers {

using Style = void (*)(NoteTextAttributes&);

void apply(NoteAttributedString& string, const QString& opener, const QString& closer, Style style);

}

}
