#pragma once

#include "notes/markdown/note_attributed_string.h"

#include <QString>

namespace qm {

// Writes the preview's rich text back as Markdown, line by line, from the
// attributes the renderer recorded: block prefixes from the line attributes,
// inline markers from the fonts and flags of the runs.
namespace NoteMarkdownConverter {

QString markdown(const NoteAttributedString& string);

// The inline Markdown of a stretch of one line.
QString inlineMarkdown(const NoteAttributedString& string, qsizetype start, qsizetype length);

}

}
