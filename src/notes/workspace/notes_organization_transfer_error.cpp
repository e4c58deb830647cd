/*
 * Builds the Error for a refused organisation record, joining the shared domain, the number of the
 * kind and a sentence that can be shown to the user.
 */
#include "notes/workspace/notes_organization_transfer_error.h"

namespace qm {

namespace NotesOrganizationTransfer {

QString description(NotesOrganizationTransferError error)
{
    switch (error) {
    case NotesOrganizationTransferError::unsupportedVersion:
        return QStringLiteral("This notes organization file has an unsupported version.");
    case NotesOrganizationTransferError::invalidHeadings:
        return QStringLiteral("The notes organization file contains invalid or duplicate headings.");
    case NotesOrganizationTransferError::invalidAssignmentPath:
        return QStringLiteral("The notes organization file contains an invalid note path.");
    }
    // Reached only by a number outside the enum.
    return QString();
}

Error error(NotesOrganizationTransferError kind)
{
    return {domain, static_cast<int>(kind), description(kind)};
}

}

}
