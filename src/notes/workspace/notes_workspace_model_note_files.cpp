// Creating, renaming and deleting note files, and keeping everything that
// knows a note by its path in step: the selection, the content index, the
// organisation and, through noteURLChanges, the notes window's tabs.
#include "notes/workspace/notes_workspace_model.h"

#include "notes/workspace/note_names.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_relative_paths.h"
#include "platform/exclusive_file.h"
#include "platform/file_timestamp.h"
#include "platform/trash.h"
#include "platform/whole_file.h"

#include <QUuid>

#include <cerrno>

namespace qm {

namespace {

const QString kNameTaken = QStringLiteral("A note with that name already exists.");
const QString kNotInFolder = QStringLiteral("The selected note is not in the Notes folder.");

}

// The key must already come from NotePaths::key, as it is compared unchanged. The answer reflects
// the last loaded tree, not the disk, and the tree is flattened at each call.
bool NotesWorkspaceModel::isListedNote(const QString& key) const
{
    for (const QString& note : flattenNoteURLs(m_notes)) {
        if (NotePaths::key(note) == key)
            return true;
    }
    return false;
}

// Asks for a selection first, so an unset selected path is not compared. Both paths go through
// NotePaths::key, so two spellings with one key count as the same note.
bool NotesWorkspaceModel::isSelectedNote(const QString& path) const
{
    return hasSelectedNote() && NotePaths::key(m_selectedNotePath) == NotePaths::key(path);
}

// Runs after the file has been renamed or trashed, so a failure here can only be reported. The
// sentence in `done` opens the message, as in "The note was renamed. Unable to refresh notes:
// ...". The result is true only when both the save and the reload worked.
bool NotesWorkspaceModel::followNoteFileChange(const QString& done, const std::function<bool()>& change)
{
    waitForOrganization();
    // Kept on a failed save, because undoing would bring back a key for a path the note has
    // already left.
    const Result<> saved = changeOrganization(change, OnFailedSave::keep);
    // The tree follows the disk even when the organisation cannot be saved,
    // so it never lists a file that is gone.
    const Result<> reloaded = reloadNoteList();
    // There is room for one message, and a failed save is reported ahead of a failed reload.
    if (!saved)
        setErrorMessage(done + QStringLiteral(" Unable to save the note organization: ") + saved.error().description);
    else if (!reloaded)
        setErrorMessage(done + QStringLiteral(" Unable to refresh notes: ") + reloaded.error().description);
    return saved && reloaded;
}

// ---- Create ------------------------------------------------------------------------

void NotesWorkspaceModel::createNote()
{
    PublishScope scope(*this);
    // openNote at the end replaces the selected note, so its text is saved first; if that fails,
    // no file is created.
    if (!saveSelectedNoteNow())
        return;
    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to create a note: ") + error.description);
    };
    // A chosen folder removed meanwhile is reported, not made again.
    if (const Result<> folder = ensureNotesFolder(); !folder) {
        return fail(folder.error().isErrno(ENOENT)
                        ? Error::system(QStringLiteral("The notes folder %1 is missing.").arg(m_rootPath))
                        : folder.error());
    }

    // The first free name; a name taken between the look and the creation
    // (a quick second create, a sync tool) is passed over like any other.
    const QString prefix = NoteRelativePaths::rootPrefix(m_rootPath);
    QString created;
    // Ends with the first name that could be created, or with an error other than a taken name. If
    // the names for 1 and 2 exist, both are passed over and the one for 3 is created.
    for (int number = 1; created.isEmpty(); ++number) {
        const QString candidate = prefix + NoteNames::untitled(number);
        if (FileInfo::entryExists(candidate))
            continue;
        // The creation, not the look above, settles who gets the name: a file that appeared in
        // between gives EEXIST, and the loop goes on to the next number.
        const Result<> written = ExclusiveFile::create(candidate, QByteArray());
        if (written)
            created = candidate;
        else if (!written.error().isErrno(EEXIST))
            return fail(written.error());
    }

    // When the reload fails, the new empty file stays on disk but is not opened.
    if (const Result<> reloaded = reloadNoteList(); !reloaded)
        return fail(reloaded.error());
    openNote(created);
}

// ---- Rename ------------------------------------------------------------------------

bool NotesWorkspaceModel::isSameFile(const QString& a, const QString& b) { return FileInfo::isSameFile(a, b); }

// Goes through a hidden name in the same folder. Where case is ignored, `to` already leads to the
// note itself, so a direct exclusive move would find it taken; note.md therefore becomes the
// hidden name first and Note.md second. An empty `move` stands for ExclusiveFile::move.
Result<> NotesWorkspaceModel::renameCaseOnly(const QString& from, const QString& to, const FileMove& move)
{
    // The conditional yields a temporary, and binding it to this reference keeps it alive to the
    // end of the function.
    const FileMove& moveFile = move ? move : FileMove(&ExclusiveFile::move);
    const QString folder = NotePaths::parentPath(from);
    // A folder that already ends in a slash, such as the root, must not get a second one. The
    // fresh UUID keeps the hidden name from meeting one left by an earlier attempt.
    const QString temporary = (folder.endsWith(u'/') ? folder : folder + u'/')
        + NoteNames::hiddenRenameName(QUuid::createUuid(), NotePaths::fileName(to));

    // Nothing has moved yet if this fails, so there is nothing to restore.
    if (Result<> hidden = moveFile(from, temporary); !hidden)
        return hidden;
    const Result<> renamed = moveFile(temporary, to);
    if (renamed)
        return {};
    // Puts the note back under its old name. When that works, the caller still gets the error of
    // the second step, since the rename did not happen.
    const Result<> restored = moveFile(temporary, from);
    if (restored)
        return renamed;
    // The note is now under neither name, so the message carries the hidden path; without it the
    // user could not find the file.
    return Error{errorDomain, caseOnlyRenameNotRestored,
                 renamed.error().description + QStringLiteral(". The original could not be restored: ")
                     + restored.error().description + QStringLiteral(". The note is at ") + temporary
                     + QStringLiteral(".")};
}

Result<> NotesWorkspaceModel::moveCaseOnly(const QString& from, const QString& to) const
{
    if (m_options.caseOnlyRenameSteps)
        return renameCaseOnly(from, to, m_options.caseOnlyRenameSteps);
    // Where the file system tells the two names apart, the new one is free
    // and one step does it; where it does not, the name found is the note.
    const Result<> moved = ExclusiveFile::move(from, to);
    // Only a taken name that leads to the same file calls for the two steps. EEXIST from a
    // different file goes back to renameNote, which reports the name as taken.
    if (moved || !moved.error().isErrno(EEXIST) || !isSameFile(from, to))
        return moved;
    return renameCaseOnly(from, to);
}

void NotesWorkspaceModel::renameNote(const QString& path, const QString& name)
{
    PublishScope scope(*this);
    const std::optional<QString> renamed = NoteNames::renamedPath(path, name);
    if (!renamed) {
        setErrorMessage(QStringLiteral("Enter a valid note name."));
        return;
    }
    const QString oldKey = NotePaths::key(path);
    const QString newKey = NotePaths::key(*renamed);
    if (oldKey == newKey)
        return;
    const bool caseOnly = NoteNames::isCaseOnlyRename(path, *renamed);
    // Where the file system ignores case, the name found is the note itself.
    if (FileInfo::entryExists(*renamed) && !(caseOnly && isSameFile(path, *renamed))) {
        setErrorMessage(kNameTaken);
        return;
    }
    // Decided while m_selectedNotePath still holds the old path. Saving before the move puts the
    // latest text into the file, which then carries it to the new name.
    const bool renamesSelected = isSelectedNote(path);
    if (renamesSelected && !saveSelectedNoteNow())
        return;

    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to rename the note: ") + error.description);
    };
    const Result<> moved = caseOnly ? moveCaseOnly(path, *renamed) : ExclusiveFile::move(path, *renamed);
    if (!moved) {
        // Taken since the look above: the other file stays as it is.
        if (moved.error().isErrno(EEXIST))
            return setErrorMessage(kNameTaken);
        return fail(moved.error());
    }

    m_contentIndex.remove(oldKey);
    emit noteURLChanges(NoteURLChange::renamed(path, *renamed));
    // Set before followNoteFileChange, so the reload there runs with the selection already on the
    // new path.
    if (renamesSelected)
        m_selectedNotePath = *renamed;
    followNoteFileChange(QStringLiteral("The note was renamed."), [&] {
        // The key is replaced where it stands, so the note keeps its rank: [a, b, c] with b
        // renamed to d becomes [a, d, c]. A note without a place gets none.
        if (const qsizetype at = m_noteOrder.indexOf(oldKey); at >= 0) {
            QStringList order = m_noteOrder;
            order[at] = newKey;
            setNoteOrder(std::move(order));
        }
        if (m_noteAssignments.contains(oldKey)) {
            NoteOrdering::Assignments assignments = m_noteAssignments;
            // take removes the old entry and hands over its heading, so the copy ends with one
            // entry for the note.
            assignments.insert(newKey, assignments.take(oldKey));
            setNoteAssignments(std::move(assignments));
        }
        return true;
    });
}

// ---- Delete ------------------------------------------------------------------------

std::optional<bool> NotesWorkspaceModel::deletionCheck(const QString& path)
{
    // Gives true when the note holds something, false when it is empty, and no value, with the
    // error message set, when that cannot be found out. Nothing is deleted here.
    PublishScope scope(*this);
    if (!isListedNote(NotePaths::key(path))) {
        setErrorMessage(kNotInFolder);
        return std::nullopt;
    }
    const Result<QByteArray> bytes = WholeFile::readBytes(path);
    if (!bytes) {
        setErrorMessage(QStringLiteral("Unable to read the note before deleting it: ") + bytes.error().description);
        return std::nullopt;
    }
    // The editor may hold text the file does not have yet, so content on either side counts: a
    // file of 0 bytes with "abc" typed in the editor gives true.
    if (isSelectedNote(path)) {
        m_document.flushPendingEdits();
        return !bytes->isEmpty() || !m_document.text().isEmpty();
    }
    return !bytes->isEmpty();
}

void NotesWorkspaceModel::deleteNote(const QString& path)
{
    PublishScope scope(*this);
    const QString key = NotePaths::key(path);
    if (!isListedNote(key)) {
        setErrorMessage(kNotInFolder);
        return;
    }
    // A write in flight must not bring the note back from the Trash, nor
    // must a pending autosave.
    finishAutosaveWrite();
    // Taken before clearSelection below, after which the question could no longer be answered.
    const bool deletesSelected = isSelectedNote(path);
    if (deletesSelected)
        cancelAutosave();
    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to delete the note: ") + error.description);
    };
    // The index, the tabs and the organisation are changed only once the file has really gone.
    if (const Result<QString> trashed = Trash::moveToTrash(path); !trashed)
        return fail(trashed.error());

    m_contentIndex.remove(key);
    emit noteURLChanges(NoteURLChange::deleted(path));
    if (deletesSelected)
        clearSelection();
    const bool followed = followNoteFileChange(QStringLiteral("The note was moved to the Trash."), [&] {
        if (m_noteAssignments.contains(key)) {
            NoteOrdering::Assignments assignments = m_noteAssignments;
            assignments.remove(key);
            setNoteAssignments(std::move(assignments));
        }
        if (m_noteOrder.contains(key)) {
            QStringList order = m_noteOrder;
            order.removeAll(key);
            setNoteOrder(std::move(order));
        }
        return true;
    });
    if (!followed)
        return;
    // Looks at the reloaded list, so the trashed note cannot be picked. A note that is still
    // selected stays open, and an empty list opens nothing.
    if (!hasSelectedNote()) {
        if (const auto first = firstNoteURL(m_notes))
            openNote(*first);
    }
}

}
