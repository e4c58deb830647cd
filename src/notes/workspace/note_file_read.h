#pragma once

#include "platform/file_timestamp.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// A note read from its file, ready to be opened: all the work an opening
// needs that does not touch the model, so a long note can be read on a
// worker thread while the window stays free.
struct NoteFileRead {
    // What the user is told when the note cannot be opened; empty otherwise.
    QString failure;
    QString text;
    // The document's own buffer of `text` (NoteDocument::bufferFor), made here so the copy is not the main thread's.
    QString buffer;
    // The file's date when these bytes were read: the base of every later conflict check.
    FileTimestamp date;
    // The text folded for the content index; none when left for later.
    std::optional<QByteArray> folded;

    bool isOpenable() const { return failure.isEmpty(); }

    enum class Folding { now, later };
    // Reads and decodes the note at `path`, and folds it unless asked to
    // leave that for later (a long note shows sooner without); any thread.
    static NoteFileRead read(const QString& path, Folding folding = Folding::now);
};

}
