#pragma once

#include "platform/result.h"

namespace qm {

// What is wrong with an organisation record read from a file or an import.
enum class NotesOrganizationTransferError { unsupportedVersion, invalidHeadings, invalidAssignmentPath };

namespace NotesOrganizationTransfer {

inline const QString domain = QStringLiteral("NotesOrganizationTransferError");

QString description(NotesOrganizationTransferError error);
Error error(NotesOrganizationTransferError error);

}

}
