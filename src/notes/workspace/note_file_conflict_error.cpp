/*
 * Packs the reason a note was not written into a general error and recognises it again later by
 * domain and number, not by its text.
 */
#include "notes/workspace/note_file_conflict_error.h"

namespace qm {

namespace NoteFileConflict {

QString description(NoteFileConflictError error)
{
    switch (error) {
    case NoteFileConflictError::modifiedExternally:
        return QStringLiteral("The note changed outside Quillmere. Reload it before saving to avoid losing those changes.");
    case NoteFileConflictError::modificationDateUnavailable:
        return QStringLiteral("The note's modification date could not be determined, so it was not saved.");
    }
    return QString();
}

Error error(NoteFileConflictError kind)
{
    // The number is the enumerator's position, so reordering the enum changes the codes.
    return {domain, static_cast<int>(kind), description(kind)};
}

bool isConflict(const Error& error, NoteFileConflictError kind)
{
    return error.is(domain, static_cast<int>(kind));
}

}

}
