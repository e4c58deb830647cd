#pragma once

#include "notes/markdown/note_attributed_string.h"

#include <QColor>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// Renders a note's Markdown into the preview's rich text: blocks of the
// line-based block parser, inline Markdown with the notes' own extensions
// (font-size spans, "<u>", "~~"), drawn list prefixes and the attributes the
// converter reads back. Pure: no widgets, no document.
namespace NoteMarkdownRenderer {

inline constexpr qreal bodyFontSize = 16;
inline constexpr qreal checklistBoxFontSize = 23;
inline constexpr qreal quoteIndent = 16;

NoteAttributedString renderAttributedString(const QString& markdown, const QColor& textColor);

// The rich text with, for each of its lines, the note's line it shows (lines
// counted as the block parser counts them). A paragraph or code block gives
// its lines in order; every other block is one line of the note.
struct Rendering {
    NoteAttributedString string;
    std::vector<int> sourceLines;
    // What the text was rendered in; quote bands follow from it.
    QColor textColor;

    // The note's line shown at `position` of the string; none past its end.
    // Lines are counted by line feeds alone: a carriage return or U+2029 the
    // note's text puts inside a line also breaks a block in a text document,
    // so a document's block number is not a line of the string.
    std::optional<int> sourceLineAt(qsizetype position) const;
};
Rendering render(const QString& markdown, const QColor& textColor);

// Inline Markdown of one block with font-size spans applied.
NoteAttributedString renderInline(const QString& text);
// Appends the same to `into`, which may hold text already.
void renderInline(const QString& text, NoteAttributedString& into);
// Turns "<u>…</u>" and "~~…~~" pairs into underline and strikethrough, removing the markers.
void applyTagMarkers(NoteAttributedString& string);

// The opening "<span style='font-size: Npx'>" (capture 1 = N) or a closing "</span>".
const QRegularExpression& spanFontSizeExpression();

// Band behind quotes: dark for light text, light for dark text.
QColor quoteBackground(const QColor& textColor);
// The color of links.
QColor linkColor();
// Base size of a block kind ("heading" needs its level).
qreal baseFontSize(const QString& paragraphKind, int headingLevel);

}

}
