/*
 * Turns the organisation of a notes folder into a JSON document and turns such a document back
 * into note keys under a chosen folder. Import takes two steps: fromJson checks that the fields
 * can be read, and resolve then checks the version, the headings and each path against the folder.
 * Either step gives back an error or a whole result, so a caller has no partly imported
 * organisation to deal with.
 */
#include "notes/workspace/notes_organization_export.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_relative_paths.h"
#include "notes/workspace/notes_organization_transfer_error.h"
#include "notes/workspace/organization_json.h"
#include "platform/json_fields.h"

#include <QSet>

namespace qm {

namespace {

Error transferError(NotesOrganizationTransferError kind) { return NotesOrganizationTransfer::error(kind); }

// An imported path is a key only: its names are checked and joined to the
// folder, and nothing on disk is opened or followed.
std::optional<QString> resolveImportedPath(const QString& root, const QString& relative)
{
    if (!NoteRelativePaths::isRelative(relative))
        return std::nullopt;
    const std::optional<QString> resolved = NoteRelativePaths::join(root, relative);
    if (!resolved || !NotePaths::isNoteFile(*resolved))
        return std::nullopt;
    return resolved;
}

}

QByteArray NotesOrganizationExport::toJson() const
{
    QByteArray out;
    out.append("{\"version\":");
    out.append(QByteArray::number(version));
    if (notesFolder) {
        out.append(",\"notesFolder\":");
        OrganizationJson::appendString(out, *notesFolder);
    }
    out.append(',');
    // The organisation's members stand beside the version in one flat object, which is why
    // fromJson can pass the same object on to fromObject.
    organization.appendMembers(out);
    out.append('}');
    return out;
}

Result<NotesOrganizationExport> NotesOrganizationExport::fromJson(const QByteArray& bytes)
{
    const Result<QJsonObject> object = OrganizationJson::parseObject(bytes);
    if (!object)
        return object.error();
    JsonFields fields(*object);
    const std::optional<int> version = fields.requiredInteger(QStringLiteral("version"));
    const std::optional<QString> notesFolder = fields.optionalString(QStringLiteral("notesFolder"));
    // This has to come before the version is dereferenced below, as it is empty when the field
    // could not be read.
    if (!fields.ok())
        return OrganizationJson::readError(*fields.problem());
    Result<NotesSidebarMetadata> organization = NotesSidebarMetadata::fromObject(*object);
    if (!organization)
        return organization.error();
    return NotesOrganizationExport{*version, notesFolder, std::move(*organization)};
}

Result<NotesOrganization> NotesOrganizationExport::resolve(const QString& root) const
{
    // Older numbers are refused like newer ones: with a current version of 1, both 0 and 2 fail.
    if (version != currentVersion)
        return transferError(NotesOrganizationTransferError::unsupportedVersion);
    if (!organization.hasValidHeadings())
        return transferError(NotesOrganizationTransferError::invalidHeadings);

    QSet<QUuid> headingIds;
    for (const NoteHeading& heading : organization.headings)
        headingIds.insert(heading.id);
    const Error invalidPath = transferError(NotesOrganizationTransferError::invalidAssignmentPath);

    NotesOrganization resolved;
    resolved.headings = organization.headings;
    for (auto it = organization.noteAssignments.constBegin(); it != organization.noteAssignments.constEnd(); ++it) {
        const std::optional<QString> key = resolveImportedPath(root, it.key());
        if (!key || !headingIds.contains(it.value()))
            return invalidPath;
        resolved.noteAssignments.insert(*key, it.value());
    }
    QSet<QString> ordered;
    ordered.reserve(organization.noteOrder.size());
    for (const QString& relative : organization.noteOrder) {
        const std::optional<QString> key = resolveImportedPath(root, relative);
        // The resolved keys are compared, not the stored text, so two spellings that lead to the
        // same key count as a repeat.
        if (!key || ordered.contains(*key))
            return invalidPath;
        ordered.insert(*key);
        resolved.noteOrder.append(*key);
    }
    return resolved;
}

std::optional<QString> NotesOrganizationExport::homeRelativePath(const QString& home, const QString& folder)
{
    const QString homeKey = NotePaths::key(home);
    // The closing slash keeps a sibling folder out: with the home /home/me, the folder
    // /home/me2/Notes does not start with /home/me/. A home of / has its slash already.
    const QString homePrefix = homeKey.endsWith(u'/') ? homeKey : homeKey + u'/';
    const QString path = NotePaths::key(folder);
    if (path == homeKey)
        return QStringLiteral("~");
    // With the home /home/me, /home/me/Docs/Notes becomes ~/Docs/Notes.
    if (path.startsWith(homePrefix))
        return QStringLiteral("~/") + path.mid(homePrefix.size());
    return std::nullopt;
}

}
