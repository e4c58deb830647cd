#pragma once

#include "notes/markdown/note_attributed_string.h"
#include "notes/markdown/note_rendering_change.h"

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

// `scale` magnifies fonts and indents (the preview's zoom); what is read
// back keeps the magnified font sizes.
QTextCharFormat charFormat(const NoteTextAttributes& attributes, qreal scale = 1);
NoteTextAttributes attributes(const QTextCharFormat& format);

// Replaces the document's content with `string`.
void write(const NoteAttributedString& string, QTextDocument& document, qreal scale = 1);
NoteAttributedString read(const QTextDocument& document);

// Brings a document that shows `string`'s previous rendering up to date by
// replacing only the lines `change` names with those of `string`.
void replace(QTextDocument& document, const NoteAttributedString& string, const NoteRenderingChange& change,
             qreal scale = 1);

// The attributes of the character at `position`; a line's end reads as the
// line feed that follows it (none after the last line).
NoteTextAttributes attributesAt(const QTextDocument& document, qsizetype position);

}

}
