#pragma once

#include "notes/document/note_formatting_action.h"
#include "notes/document/text_edit.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// The edits behind the source editor's shortcuts and formatting requests,
// worked out on a text and its selection (UTF-16 units). The editor makes
// each result one undoable step through its own edit path. A line ends after
// LF, CR, CR LF, U+2028 or U+2029; CR LF counts as one break. Every operation
// gives nothing for a selection that reaches past the end of the text, except
// insertSeparator, which clamps.
namespace MarkdownSourceEditing {

// The mark inside the box ("[ ]", "[x]", "[X]") of every checklist line the
// selection touches, in text order; numbered items count too.
QList<TextRange> checklistMarkerRanges(QStringView text, TextRange selection);

// Ticks the unticked boxes of those lines, or unticks all of them when every
// box is ticked. Nothing when there is no box.
std::optional<TextEdit> toggleChecklist(QStringView text, TextRange selection);

// Return on a bullet checklist line: a new unticked item, or an empty item's
// prefix removed. Nothing when Return should insert a plain line break.
std::optional<TextEdit> continueChecklist(QStringView text, TextRange selection);

// Markers around the selection, outside its surrounding whitespace; the core stays selected.
std::optional<TextEdit> wrapSelection(QStringView text, TextRange selection, const QString& prefix,
                                      const QString& suffix);

// "# " before the caret's line, unless it already starts with it.
std::optional<TextEdit> insertHeading(QStringView text, TextRange selection);

// A "---" line above the caret's line, set apart by blank lines.
std::optional<TextEdit> insertSeparator(QStringView text, TextRange selection);

// `prefix` before every line the selection touches; each line keeps its own break.
std::optional<TextEdit> prefixLines(QStringView text, TextRange selection, const QString& prefix);

// A Markdown link to the address the user typed, around the selected text.
std::optional<TextEdit> insertLink(QStringView text, TextRange selection, const QString& address);

// The operation a toolbar or dialog request stands for.
std::optional<TextEdit> perform(const NoteFormattingAction& action, QStringView text, TextRange selection);

}

}
