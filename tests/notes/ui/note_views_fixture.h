#pragma once

#include "notes/document/note_document.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"

#include <QSignalSpy>
#include <QString>

namespace qm {

// The models a notes window gives its editor and preview: one document, the
// formatting and find requests, and the edit signals the views send.
struct NoteModels {
    NoteModels()
        : edits(&document, &NoteDocument::edits)
        , userEdits(&document, &NoteDocument::userEdits)
    {
    }

    // What the workspace does when it opens or reloads a note.
    void load(const QString& text)
    {
        document.replaceText(text);
        edits.clear();
        userEdits.clear();
    }

    NoteDocument::EditSource lastEditSource() const
    {
        return userEdits.isEmpty() ? NoteDocument::EditSource::editor
                                   : userEdits.last().at(0).value<NoteDocument::EditSource>();
    }

    static QString noteA() { return QStringLiteral("/notes/a.md"); }
    static QString noteB() { return QStringLiteral("/notes/b.md"); }

    NoteDocument document;
    NoteEditorFormatting formatting;
    NoteSearchModel search;
    QSignalSpy edits;
    QSignalSpy userEdits;
};

}
