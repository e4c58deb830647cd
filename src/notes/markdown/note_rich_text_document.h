#pragma once

#include "notes/markdown/note_attributed_string.h"

#include <QTextCharFormat>

class QTextDocument;

namespace qm {

// Shows the preview's rich text in a QTextDocument and reads it back. Our own
// attributes travel as user properties of the character formats, so a view
// can hit-test a line or change its attributes in place and the converter
// still reads what the renderer wrote. The line feed that ends a line is the
// next block's character format.
namespace NoteRichTextDocument {

enum Property {
    paragraphKindProperty = QTextFormat::UserProperty + 1,
    headingLevelProperty,
    listPrefixProperty,
    visiblePrefixLengthProperty,
    checklistCheckedProperty,
    textUnderlineProperty,
    textStrikethroughProperty,
    fontSizeProperty,
    quoteBackgroundProperty,
    inlineIntentProperty,
    headIndentProperty,
};

QTextCharFormat charFormat(const NoteTextAttributes& attributes);
NoteTextAttributes attributes(const QTextCharFormat& format);

// Replaces the document's content with `string`.
void write(const NoteAttributedString& string, QTextDocument& document);
NoteAttributedString read(const QTextDocument& document);

}

}
