#pragma once

#include "notes/markdown/note_attributed_string.h"
#include "notes/markdown/note_rendering_change.h"
#include "notes/markdown/rendered_line_cuts.h"

#include <QTextCharFormat>

#include <memory>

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

class Writer;

// Replaces the document's content with `string` a stretch at a time, so a
// long note can be shown a screen at a time with the event loop running in
// between. Lines longer than RenderedLineCuts::longestLine are cut into
// several blocks. `string` must stay unchanged until the fill is done.
class Fill {
public:
    Fill(const NoteAttributedString& string, QTextDocument& document, qreal scale = 1);
    ~Fill();
    // Adds at least `units` more of the string (all that is left when fewer). Returns whether all is in.
    bool step(qsizetype units);
    bool isDone() const;
    // Units of the string in the document so far.
    qsizetype filledLength() const { return m_filled; }

private:
    const NoteAttributedString& m_string;
    QTextDocument& m_document;
    std::unique_ptr<Writer> m_writer;
    qsizetype m_filled = 0;
};

// Replaces the document's content with `string` at once.
void write(const NoteAttributedString& string, QTextDocument& document, qreal scale = 1);
// The rendered string a document shows, without the cuts of its long lines.
NoteAttributedString read(const QTextDocument& document);

// Brings a document that shows `string`'s previous rendering, cut at
// `shownCuts`, up to date by replacing only the lines `change` names with
// those of `string`.
void replace(QTextDocument& document, const NoteAttributedString& string, const NoteRenderingChange& change,
             qreal scale = 1, const RenderedLineCuts& shownCuts = {});

// The attributes of the character at `position`; a line's end reads as the
// line feed that follows it (none after the last line).
NoteTextAttributes attributesAt(const QTextDocument& document, qsizetype position);

}

}
