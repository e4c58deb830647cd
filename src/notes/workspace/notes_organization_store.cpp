#include "notes/workspace/notes_organization_store.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_relative_paths.h"
#include "notes/workspace/notes_sidebar_metadata.h"
#include "platform/atomic_file.h"
#include "platform/file_timestamp.h"
#include "platform/settings_store.h"
#include "platform/whole_file.h"

namespace qm {

namespace NotesOrganizationStore {

QString path(const QString& root) { return NoteRelativePaths::rootPrefix(root) + fileName; }

QString legacyMetadataKey(const QString& root) { return legacyMetadataKeyPrefix + NotePaths::key(root); }

Result<NotesSidebarMetadata> relativeRecord(const QString& root, const NotesOrganization& organization)
{
    NotesSidebarMetadata metadata;
    metadata.headings = organization.headings;
    for (auto it = organization.noteAssignments.constBegin(); it != organization.noteAssignments.constEnd(); ++it) {
        const Result<QString> relative = NoteRelativePaths::relative(root, it.key());
        if (!relative)
            return relative.error();
        metadata.noteAssignments.insert(*relative, it.value());
    }
    for (const QString& key : organization.noteOrder) {
        const Result<QString> relative = NoteRelativePaths::relative(root, key);
        if (!relative)
            return relative.error();
        metadata.noteOrder.append(*relative);
    }
    return metadata;
}

Result<> write(const QString& root, const NotesOrganization& organization)
{
    const Result<NotesSidebarMetadata> metadata = relativeRecord(root, organization);
    if (!metadata)
        return metadata.error();
    return AtomicFile::write(path(root), metadata->toJson());
}

Result<NotesOrganization> read(const QString& root, SettingsStore& settings)
{
    const bool hasFile = FileInfo::entryExists(path(root));
    const QString legacyKey = legacyMetadataKey(root);
    if (!hasFile && !settings.contains(legacyKey))
        return NotesOrganization{};

    QByteArray bytes;
    if (hasFile) {
        Result<QByteArray> read = WholeFile::readBytes(path(root));
        if (!read)
            return read.error();
        bytes = std::move(*read);
    } else {
        bytes = settings.value(legacyKey).toByteArray();
    }
    const Result<NotesSidebarMetadata> metadata = NotesSidebarMetadata::fromJson(bytes);
    if (!metadata)
        return metadata.error();

    // The older record holds absolute paths; the file holds relative ones.
    const auto resolve = [&](const QString& stored) -> Result<QString> {
        if (hasFile)
            return NoteRelativePaths::resolve(root, stored);
        const Result<QString> relative = NoteRelativePaths::relative(root, stored);
        if (!relative)
            return relative.error();
        return NoteRelativePaths::resolve(root, *relative);
    };
    NotesOrganization organization;
    organization.headings = metadata->headings;
    for (auto it = metadata->noteAssignments.constBegin(); it != metadata->noteAssignments.constEnd(); ++it) {
        const Result<QString> key = resolve(it.key());
        if (!key)
            return key.error();
        organization.noteAssignments.insert(*key, it.value());
    }
    for (const QString& stored : metadata->noteOrder) {
        const Result<QString> key = resolve(stored);
        if (!key)
            return key.error();
        organization.noteOrder.append(*key);
    }

    if (!hasFile) {
        if (Result<> written = write(root, organization); !written)
            return written.error();
    }
    settings.remove(legacyKey);
    return organization;
}

}

}
