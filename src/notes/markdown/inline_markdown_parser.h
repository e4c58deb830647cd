#pragma once

#include "notes/markdown/note_attributed_string.h"

#include <QStringView>

namespace qm {

// Inline Markdown by CommonMark's inline rules: backslash escapes, entity and
// numeric character references, code spans, emphasis and strong emphasis (the
// delimiter-run algorithm), inline links and images (an image shows its alt
// text), autolinks. Raw HTML stays in the text as written; whitespace and
// line breaks are kept. Runs carry the presentation intent bits and the link
// destination. Linear in the length of the input.
namespace InlineMarkdownParser {

NoteAttributedString parse(QStringView text);
// Appends the same to `into`, which may hold text already.
void parse(QStringView text, NoteAttributedString& into);

}

}
