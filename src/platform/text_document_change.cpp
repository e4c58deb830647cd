/*
 * Checks a contentsChange report against the old and new text lengths, then reads the inserted
 * text back from the document.
 */
#include "platform/text_document_change.h"

#include <QTextCursor>
#include <QTextDocument>

namespace qm {

std::optional<TextDocumentChange> textDocumentChange(const QTextDocument& document, qsizetype oldLength,
                                                     int position, int removed, int added)
{
    const qsizetype newLength = document.characterCount() - 1;
    // Edits that reach the end sometimes count the document's closing paragraph mark on both sides.
    if (const qsizetype over = position + removed - oldLength; over > 0) {
        // With oldLength 5, a report of position 0, removed 6, added 7 becomes 5 and 6, which fits
        // a new length of 6.
        removed -= int(over);
        added -= int(over);
    }
    if (removed < 0 || added < 0 || oldLength - removed + added != newLength)
        return std::nullopt;
    if (removed == 0 && added == 0)
        return TextDocumentChange{position, 0, QString()};
    // The cursor only selects, so the document behind the const_cast is not changed.
    QTextCursor range(const_cast<QTextDocument*>(&document));
    range.setPosition(position);
    range.setPosition(position + added, QTextCursor::KeepAnchor);
    return TextDocumentChange{position, removed, range.selectedText()};
}

}
