#pragma once

#include "platform/result.h"

namespace qm {

// Why a note was not written: its file is no longer the one that was read.
enum class NoteFileConflictError { modifiedExternally, modificationDateUnavailable };

namespace NoteFileConflict {

inline const QString domain = QStringLiteral("NoteFileConflictError");

QString description(NoteFileConflictError error);
Error error(NoteFileConflictError error);
bool isConflict(const Error& error, NoteFileConflictError kind);

}

}
