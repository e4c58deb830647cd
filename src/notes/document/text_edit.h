#pragma once

#include "notes/document/text_range.h"

#include <QList>
#include <QString>

namespace qm {

// One replacement in a text: the units of `range` give way to `text`.
struct TextReplacement {
    TextRange range;
    QString text;

    friend bool operator==(const TextReplacement&, const TextReplacement&) = default;
};

// What an editing operation does to a text and its selection. The
// replacements do not overlap and run from the end of the text to its start,
// so each one's range still holds in the text as the earlier ones left it.
// `selection` is in the edited text.
struct TextEdit {
    QList<TextReplacement> replacements;
    TextRange selection;

    // The text after the replacements.
    QString applied(QString text) const
    {
        for (const TextReplacement& replacement : replacements)
            text.replace(replacement.range.location, replacement.range.length, replacement.text);
        return text;
    }

    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

}
