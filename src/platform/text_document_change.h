#pragma once

#include <QString>

#include <optional>

class QTextDocument;

namespace qm {

// One edit of a plain-text view's document, in view positions (every line
// break one paragraph separator): `removed` units at `position` replaced by `added`.
struct TextDocumentChange {
    qsizetype position = 0;
    qsizetype removed = 0;
    QString added;

    bool isEmpty() const { return removed == 0 && added.isEmpty(); }
};

// Reads a contentsChange report of `document`, whose text was `oldLength`
// units long before it. Nothing when the report does not add up; the view
// then reads its whole text again.
std::optional<TextDocumentChange> textDocumentChange(const QTextDocument& document, qsizetype oldLength,
                                                     int position, int removed, int added);

}
