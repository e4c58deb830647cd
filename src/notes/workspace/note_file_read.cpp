/*
 * Loads a note from disk into a value ready to open, stopping at the first failed step with a
 * message in the failure field and the text left empty.
 */
#include "notes/workspace/note_file_read.h"

#include "notes/document/note_document.h"
#include "notes/workspace/note_content_index.h"
#include "notes/workspace/note_file_conflict_error.h"
#include "notes/workspace/note_text_decoding.h"
#include "platform/whole_file.h"

namespace qm {

NoteFileRead NoteFileRead::read(const QString& path, Folding folding)
{
    NoteFileRead note;
    const auto fail = [&note](const Error& error) {
        note.failure = QStringLiteral("Unable to open the note: ") + error.description;
        return note;
    };
    const Result<WholeFile> file = WholeFile::read(path);
    if (!file)
        return fail(file.error());
    if (!file->dateBefore)
        return fail(file->dateBefore.error());
    auto text = decodeNoteText(file->bytes);
    if (!text) {
        note.failure = QStringLiteral("The note uses an unsupported text encoding.");
        return note;
    }
    const Result<FileTimestamp>& after = file->dateAfter;
    if (!after)
        return fail(after.error());
    // Bytes read while the file was changing may mix two versions, and no single date would stand
    // for them in later conflict checks.
    if (file->changedDuringRead())
        return fail(NoteFileConflict::error(NoteFileConflictError::modifiedExternally));

    note.date = *after;
    if (folding == Folding::now)
        note.folded = NoteContentIndex::fold(*text);
    note.buffer = NoteDocument::bufferFor(*text);
    // Moved last, because the folding and the buffer above still read the text.
    note.text = std::move(*text);
    return note;
}

}
