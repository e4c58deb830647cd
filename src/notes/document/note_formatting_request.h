#pragma once

#include "notes/document/note_formatting_action.h"

#include <QString>
#include <QUuid>

namespace qm {

// A formatting command addressed to one note; carried out at most once.
struct NoteFormattingRequest {
    QUuid id;
    // The note it is meant for (its standardized file path).
    QString documentID;
    NoteFormattingAction action;

    static NoteFormattingRequest make(const QString& documentID, const NoteFormattingAction& action)
    {
        return {QUuid::createUuid(), documentID, action};
    }

    friend bool operator==(const NoteFormattingRequest&, const NoteFormattingRequest&) = default;
};

}
