/*
 * Reads and writes the organisation file of a notes folder, with note keys made relative to the
 * folder on the way out and resolved again on the way in. The caller keeps a FileVersion between
 * calls: a read fills it, and a write compares it with the date of the file before replacing the
 * file and then updates it. When the folder has no file, read converts the older settings record
 * into one.
 */
#include "notes/workspace/notes_organization_store.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_relative_paths.h"
#include "notes/workspace/notes_organization_transfer_error.h"
#include "notes/workspace/notes_sidebar_metadata.h"
#include "platform/atomic_file.h"
#include "platform/file_timestamp.h"
#include "platform/settings_store.h"
#include "platform/whole_file.h"

#include <QFileInfo>

#include <cerrno>

namespace qm {

namespace NotesOrganizationStore {

namespace {

// Links that point at each other would otherwise keep staysInFolder looping for ever.
constexpr int kMaxLinkHops = 40;

Result<FileVersion> currentVersion(const QString& file)
{
    const Result<FileTimestamp> date = FileInfo::modificationTime(file);
    if (date)
        return FileVersion(*date);
    // An empty version needs both a missing-file error and no entry under that name. If an entry
    // is there all the same, the error is passed on, so that write does not take the file for
    // absent.
    if (date.error().isErrno(ENOENT) && !FileInfo::entryExists(file))
        return FileVersion();
    return date.error();
}

// The organisation file is the folder's own: a link to somewhere else is
// never written through, whatever it points to.
bool staysInFolder(const QString& root, const QString& file)
{
    QString target = file;
    for (int hop = 0; QFileInfo(target).isSymLink(); ++hop) {
        // The counter holds the links already followed, so a chain of 40 links is accepted and a
        // 41st is refused.
        if (hop == kMaxLinkHops)
            return false;
        target = QFileInfo(target).symLinkTarget();
    }
    // No link was followed. A file that does not exist yet also ends here, which lets the first
    // write through.
    if (target == file)
        return true;
    // The folder of the target is made canonical, not the target itself, because canonicalFilePath
    // is empty for a file that does not exist. A target in a missing folder gives an empty string
    // and is refused below.
    const QString folder = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (folder.isEmpty() || canonicalRoot.isEmpty())
        return false;
    // With the slash added, /notes-old does not pass for a folder inside /notes.
    return folder == canonicalRoot || folder.startsWith(canonicalRoot.endsWith(u'/') ? canonicalRoot : canonicalRoot + u'/');
}

}

QString path(const QString& root) { return NoteRelativePaths::rootPrefix(root) + fileName; }

QString legacyMetadataKey(const QString& root) { return legacyMetadataKeyPrefix + NotePaths::key(root); }

Result<NotesSidebarMetadata> relativeRecord(const QString& root, const NotesOrganization& organization)
{
    NotesSidebarMetadata metadata;
    metadata.headings = organization.headings;
    for (auto it = organization.noteAssignments.constBegin(); it != organization.noteAssignments.constEnd(); ++it) {
        // One path that cannot be made relative fails the whole record, and write then returns
        // before it has touched the file.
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

Result<> write(const QString& root, const NotesOrganization& organization, FileVersion& version)
{
    const Result<NotesSidebarMetadata> metadata = relativeRecord(root, organization);
    if (!metadata)
        return metadata.error();
    const QString file = path(root);
    if (!staysInFolder(root, file)) {
        return Error{errorDomain, linkLeavesFolder,
                     QStringLiteral("The notes organization file is a link to a file outside the Notes folder.")};
    }
    // A caller whose version is empty, having seen no file, is also refused when a file has
    // appeared since, because a date differs from an empty optional.
    const Result<FileVersion> current = currentVersion(file);
    if (!current)
        return current.error();
    // A file removed meanwhile is written again from what is in memory.
    if (*current && *current != version) {
        return Error{errorDomain, changedByAnotherProgram,
                     QStringLiteral("The notes organization file was changed by another program.")};
    }
    if (Result<> written = AtomicFile::write(file, metadata->toJson()); !written)
        return written;
    // The new date goes back to the caller, whose next write would otherwise take this one for a
    // change by another program.
    const Result<FileVersion> now = currentVersion(file);
    if (!now)
        return now.error();
    version = *now;
    return {};
}

namespace {

// The record with its paths as note keys under `root`, refused whole when a
// path or the headings are not valid. The older record holds absolute paths.
Result<NotesOrganization> resolveRecord(const QString& root, const QByteArray& bytes, bool absolutePaths)
{
    const Result<NotesSidebarMetadata> metadata = NotesSidebarMetadata::fromJson(bytes);
    if (!metadata)
        return metadata.error();
    if (!metadata->hasValidHeadings())
        return NotesOrganizationTransfer::error(NotesOrganizationTransferError::invalidHeadings);

    // An absolute path is made relative first and then resolved like the others, so both kinds of
    // record end up with keys of the same form.
    const auto resolve = [&](const QString& stored) -> Result<QString> {
        if (!absolutePaths)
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
    organization.noteOrder.reserve(metadata->noteOrder.size());
    for (const QString& stored : metadata->noteOrder) {
        const Result<QString> key = resolve(stored);
        if (!key)
            return key.error();
        organization.noteOrder.append(*key);
    }
    return organization;
}

}

Result<NotesOrganization> readFile(const QString& root, FileVersion& version)
{
    // Cleared first, so that after a failed read the caller holds no date and a write is refused
    // while the file is there.
    version.reset();
    Result<WholeFile> read = WholeFile::read(path(root));
    if (!read)
        return read.error();
    if (!read->dateBefore)
        return read->dateBefore.error();
    // The date from before the read: a change during it shows at the next write.
    version = *read->dateBefore;
    return resolveRecord(root, read->bytes, false);
}

Result<NotesOrganization> read(const QString& root, SettingsStore& settings, FileVersion& version)
{
    const QString legacyKey = legacyMetadataKey(root);
    version.reset();
    // An existing file decides, even when it cannot be read: its error is returned and the older
    // record is neither used nor removed.
    if (FileInfo::entryExists(path(root))) {
        Result<NotesOrganization> organization = readFile(root, version);
        if (organization)
            settings.remove(legacyKey);
        return organization;
    }
    if (!settings.contains(legacyKey))
        return NotesOrganization{};
    Result<NotesOrganization> organization = resolveRecord(root, settings.value(legacyKey).toByteArray(), true);
    if (!organization)
        return organization;
    // The record is removed only after this write has succeeded. The other way round, a failed
    // write would lose the organisation.
    if (Result<> written = write(root, *organization, version); !written)
        return written.error();
    settings.remove(legacyKey);
    return organization;
}

}

}
