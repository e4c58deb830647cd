#pragma once

#include "notes/workspace/note_error.h"

namespace qm {

// What is wrong with an organisation record read from a file or an import.
enum class NotesOrganizationTransferError { unsupportedVersion, invalidHeadings, invalidAssignmentPath };

namespace NotesOrganizationTransfer {

inline const QString domain = QStringLiteral("NotesOrganizationTransferError");

QString description(NotesOrganizationTransferError error);
NoteError error(NotesOrganizationTransferError error);

}

}
