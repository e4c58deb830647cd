// The organisation as a document to keep or carry to another machine, and
// taken back from one. Note files are never part of it or touched by it.
#include "notes/workspace/notes_workspace_model.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_organization_export.h"
#include "platform/user_database.h"

#include <QSet>

namespace qm {

std::optional<QString> NotesWorkspaceModel::homeRelativePath(const QString& folder) const
{
    const std::optional<QString> home = m_options.userHomeFolder ? m_options.userHomeFolder() : UserDatabase::homeFolder();
    if (!home)
        return std::nullopt;
    return NotesOrganizationExport::homeRelativePath(*home, folder);
}

Result<QByteArray> NotesWorkspaceModel::organizationExportData()
{
    waitForOrganization();
    // What is in memory, loaded from the folder's file or not.
    Result<NotesSidebarMetadata> organization =
        NotesOrganizationStore::relativeRecord(m_rootPath, {m_headings, m_noteAssignments, m_noteOrder});
    if (!organization)
        return organization.error();
    NotesOrganizationExport document;
    document.notesFolder = homeRelativePath(m_rootPath);
    document.organization = std::move(*organization);
    return document.toJson();
}

std::optional<QString> NotesWorkspaceModel::exportedNotesFolder(const QByteArray& bytes) const
{
    const Result<NotesOrganizationExport> document = NotesOrganizationExport::fromJson(bytes);
    if (!document || !document->notesFolder)
        return std::nullopt;
    if (homeRelativePath(m_rootPath) == document->notesFolder)
        return std::nullopt;
    return document->notesFolder;
}

Result<> NotesWorkspaceModel::importOrganization(const QByteArray& bytes)
{
    const Result<NotesOrganizationExport> document = NotesOrganizationExport::fromJson(bytes);
    if (!document)
        return document.error();
    Result<NotesOrganization> imported = document->resolve(m_rootPath);
    if (!imported)
        return imported.error();

    PublishScope scope(*this);
    waitForOrganization();
    return changeOrganization([&] {
        // Assignments of notes that are not here stay until the next rescan;
        // the order keeps only notes that are here, and gains the rest at its end.
        QStringList listed;
        for (const QString& note : flattenNoteURLs(m_notes))
            listed.append(NotePaths::key(note));
        const QSet<QString> listedSet(listed.cbegin(), listed.cend());
        QStringList order;
        for (const QString& key : imported->noteOrder) {
            if (listedSet.contains(key))
                order.append(key);
        }
        QSet<QString> ordered(order.cbegin(), order.cend());
        for (const QString& key : listed) {
            if (!ordered.contains(key)) {
                order.append(key);
                ordered.insert(key);
            }
        }
        setHeadings(imported->headings);
        setNoteAssignments(imported->noteAssignments);
        setNoteOrder(std::move(order));
        setNotes(NoteOrdering::sortNotes(m_notes, m_noteOrder));
        return true;
    }, OnFailedSave::undo);
}

}
