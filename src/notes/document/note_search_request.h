#pragma once

#include <QString>
#include <QUuid>

namespace qm {

enum class NoteSearchDirection { previous, next };

// One find command; a text view performs each identifier once.
struct NoteSearchRequest {
    QUuid id;
    // Used exactly as typed.
    QString query;
    NoteSearchDirection direction = NoteSearchDirection::next;
    // Take the first match of the text instead of stepping from the selection.
    bool startsAtBeginning = false;

    friend bool operator==(const NoteSearchRequest&, const NoteSearchRequest&) = default;
};

}
