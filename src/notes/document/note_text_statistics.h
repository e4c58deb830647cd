#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qm {

// Word and character counts of a note's Markdown text.
struct NoteTextStatistics {
    qsizetype words = 0;
    // Extended grapheme clusters of the raw text, syntax included.
    qsizetype characters = 0;

    friend bool operator==(const NoteTextStatistics&, const NoteTextStatistics&) = default;

    // Counts both figures; pure, callable on any thread.
    static NoteTextStatistics count(const QString& text);

    // Words of prose: link targets, HTML tags and checklist boxes are left out,
    // and pieces without a letter or number are not words.
    static qsizetype countWords(const QString& text);

    // Split at Unicode whitespace, empty pieces dropped; views into `text`.
    static QList<QStringView> splitOnWhitespace(QStringView text);
};

}
