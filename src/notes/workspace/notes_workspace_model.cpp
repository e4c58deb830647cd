/*
 * Keeps one notes folder in memory: its list of notes, the open note and the organisation stored
 * in the folder's file. Operations change members through setters that mark what changed, and
 * publishChanges then emits the signals together. A note is written only if its file still has the
 * date last seen, and because autosaves run through a queue, code that reads the file or changes
 * the selection first takes in the outcome with finishAutosaveWrite. Changes to the organisation
 * go through changeOrganization, which saves them and tries once more if another program has
 * changed the file. Large files are read by workers and taken over when they finish.
 */
#include "notes/workspace/notes_workspace_model.h"

#include "notes/workspace/note_conflict_copy.h"
#include "notes/workspace/note_file_conflict_error.h"
#include "notes/workspace/note_folder_scan.h"
#include "notes/workspace/note_list_reconciliation.h"
#include "notes/workspace/note_names.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_text_decoding.h"
#include "notes/workspace/notes_organization_store.h"
#include "platform/atomic_file.h"
#include "platform/bookmark.h"
#include "platform/settings_store.h"
#include "platform/whole_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>

#include <cerrno>

namespace qm {

namespace {

Error noSuchFile() { return Error::fromErrno(ENOENT); }

// Anything under that name counts, a folder included.
bool fileExists(const QString& path) { return FileInfo::kind(path) != FileInfo::Kind::missing; }

}

// ---- Construction -----------------------------------------------------------

NotesWorkspaceModel::NotesWorkspaceModel(SettingsStore& settings, QObject* parent)
    : NotesWorkspaceModel(settings, Options(), parent)
{
}

// The save queue's callable copies the hook out of m_options, so m_options has to be declared
// before m_noteSaveQueue in the class. The callable captures no pointer to the model, and
// everything else it needs comes with the write.
NotesWorkspaceModel::NotesWorkspaceModel(SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_options(std::move(options))
    , m_noteSaveQueue([beforeWrite = m_options.beforeAutosaveWrite](const NoteSaveQueue::Write& write) {
        if (beforeWrite)
            beforeWrite();
        return writeNoteIfUnchanged(write.text, write.path, write.expectedModificationDate);
    })
{
    if (m_options.defaultFolder.isEmpty())
        m_options.defaultFolder = defaultNotesFolder();
    // Made absolute and turned into a key, so the root path has the same form whether it comes
    // from here, from the bookmark or from changeNotesFolder.
    m_options.defaultFolder = NotePaths::key(QFileInfo(m_options.defaultFolder).absoluteFilePath());

    m_autosaveTimer.setSingleShot(true);
    m_autosaveTimer.setInterval(m_options.autosaveDelay);
    connect(&m_autosaveTimer, &QTimer::timeout, this, &NotesWorkspaceModel::autosaveFired);
    m_noteSaveQueue.onWritten = [this](const NoteSaveQueue::Outcome& outcome) {
        PublishScope scope(*this);
        takeAutosaveOutcome(outcome);
        // An autosave that fired during the write runs now. The outcome has to be taken first,
        // because it stores the date that the next write expects to find.
        if (std::exchange(m_autosaveAfterWrite, false))
            autosaveFired();
    };

    // The default stands unless restoreFolderFromBookmark finds a stored folder and replaces it.
    m_rootPath = m_options.defaultFolder;
    restoreFolderFromBookmark();
    if (m_options.observeApplication)
        observeApplication();
}

NotesWorkspaceModel::~NotesWorkspaceModel() = default;

QString NotesWorkspaceModel::defaultNotesFolder()
{
    static const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Quillmere/Notes");
    return folder;
}

void NotesWorkspaceModel::restoreFolderFromBookmark()
{
    if (!m_settings.contains(folderBookmarkKey))
        return;
    // A chosen folder that is missing now (a drive not mounted, a share not
    // up yet) stays chosen: loading reports it. Only a setting that names no
    // folder at all falls back to the default.
    const auto resolved = Bookmark::namedPath(m_settings.value(folderBookmarkKey).toByteArray());
    if (!resolved) {
        // With the setting gone, the next start uses the default folder without reporting this
        // again.
        m_settings.remove(folderBookmarkKey);
        m_rootPath = m_options.defaultFolder;
        setErrorMessage(QStringLiteral("Unable to restore the saved Notes folder: ") + noSuchFile().description);
        return;
    }
    m_rootPath = NotePaths::key(*resolved);
    // Kept so that leaving the folder later ends the access only if it was started.
    m_hasSecurityScopedAccess = Bookmark::startAccessing(m_rootPath);
}

void NotesWorkspaceModel::observeApplication()
{
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &NotesWorkspaceModel::applicationWillTerminate);
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshAfterActivation();
        });
    }
}

// ---- Published state ------------------------------------------------------------

void NotesWorkspaceModel::recordBeforeOperation()
{
    // Sets the baseline for publishChanges. The selection and the unsaved flag are compared by
    // value, so one that changes and changes back emits nothing. The other parts are marked by
    // their setters, even when the new value equals the old one.
    m_changedParts = 0;
    m_publishedSelectedNotePath = m_selectedNotePath;
    m_publishedHasUnsavedChanges = m_hasUnsavedChanges;
}

void NotesWorkspaceModel::publishChanges()
{
    // Decided before the first emit: a slot may start an operation of its own.
    const unsigned changed = std::exchange(m_changedParts, 0);
    const bool selectionChanged = m_selectedNotePath != m_publishedSelectedNotePath;
    const bool unsavedChanged = m_hasUnsavedChanges != m_publishedHasUnsavedChanges;
    // The members have their new values before the first signal goes out, so a slot may read any
    // part of the model and not just the one its signal names.
    if (changed & rootPart)
        emit rootURLChanged(m_rootPath);
    if (changed & headingsPart)
        emit headingsChanged();
    if (changed & assignmentsPart)
        emit noteAssignmentsChanged();
    if (changed & orderPart)
        emit noteOrderChanged();
    if (changed & notesPart)
        emit notesChanged();
    if (selectionChanged)
        emit selectedNoteURLChanged(m_selectedNotePath);
    if (unsavedChanged)
        emit hasUnsavedChangesChanged(m_hasUnsavedChanges);
    if (changed & errorPart)
        emit errorMessageChanged(m_errorMessage);
}

// Opens a scope of its own and so can be called from anywhere. The setters below only mark their
// part and rely on the caller's scope to publish it.
void NotesWorkspaceModel::setErrorMessage(const QString& message)
{
    PublishScope scope(*this);
    m_errorMessage = message;
    m_changedParts |= errorPart;
}

void NotesWorkspaceModel::setNotes(QList<NoteTreeItem> notes)
{
    m_notes = std::move(notes);
    m_changedParts |= notesPart;
}

void NotesWorkspaceModel::setHeadings(QList<NoteHeading> headings)
{
    m_headings = std::move(headings);
    m_changedParts |= headingsPart;
}

void NotesWorkspaceModel::setNoteAssignments(NoteOrdering::Assignments assignments)
{
    m_noteAssignments = std::move(assignments);
    m_changedParts |= assignmentsPart;
}

void NotesWorkspaceModel::setNoteOrder(QStringList order)
{
    m_noteOrder = std::move(order);
    m_changedParts |= orderPart;
}

void NotesWorkspaceModel::setRootPath(const QString& path)
{
    m_rootPath = path;
    m_changedParts |= rootPart;
}

// ---- Folder and lifecycle -----------------------------------------------------------

void NotesWorkspaceModel::loadWorkspace()
{
    PublishScope scope(*this);
    // firstLoad is captured here, before the flag is set below. The guard is destroyed before the
    // scope on each way out, so its message still belongs to this operation.
    const auto announce = qScopeGuard([this, firstLoad = !m_hasLoadedWorkspace] {
        if (firstLoad)
            announceEditsKeptAtLastQuit();
    });
    m_hasLoadedWorkspace = true;
    // Opening a note replaces the text in the document, so edits that cannot be saved stop the
    // reload here.
    if (hasSelectedNote() && !saveSelectedNoteNow())
        return;

    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to load the notes folder: ") + error.description);
    };
    if (const Result<> folder = ensureNotesFolder(); !folder)
        return fail(folder.error());

    // This comes before the scan because rescanNotes sorts by the loaded order. A large
    // organisation file may still be on its way afterwards; the notes are then listed without it,
    // and waitForOrganization sorts them later.
    loadSidebarMetadata();
    // Loading needs no write: an organisation that cannot be saved is
    // reported, and the notes open all the same.
    std::optional<Error> unsaved;
    if (const Result<> reloaded = rescanNotes(unsaved); !reloaded)
        return fail(reloaded.error());
    if (unsaved)
        setErrorMessage(QStringLiteral("Unable to save the note organization: ") + unsaved->description);

    // The note that was open is opened again if its file is still there. Otherwise the first note
    // of the sorted list takes its place, and an empty folder leaves nothing selected.
    if (hasSelectedNote() && fileExists(m_selectedNotePath)) {
        beginOpeningNote(m_selectedNotePath);
        return;
    }
    if (const auto first = firstNoteURL(m_notes))
        beginOpeningNote(*first);
    else
        clearSelection();
}

Result<> NotesWorkspaceModel::ensureNotesFolder()
{
    switch (FileInfo::kind(m_rootPath)) {
    case FileInfo::Kind::missing:
        // A folder the user chose is never recreated behind their back.
        if (m_settings.contains(folderBookmarkKey))
            return noSuchFile();
        // Only the default folder gets this far, as no chosen folder is stored in the settings.
        return AtomicFile::ensureFolder(m_rootPath);
    case FileInfo::Kind::folder:
        return {};
    // A path that holds something other than a folder is reported as if nothing were there.
    default:
        return noSuchFile();
    }
}

Error NotesWorkspaceModel::currentNoteNotSavedError() const
{
    return {errorDomain, currentNoteNotSaved,
            m_errorMessage.isEmpty() ? QStringLiteral("Unable to save the current note.") : m_errorMessage};
}

Result<> NotesWorkspaceModel::changeNotesFolder(const QString& folder)
{
    PublishScope scope(*this);
    // Cleared before the save, so that currentNoteNotSavedError passes on the reason for this save
    // and not an older message.
    setErrorMessage(QString());
    if (!saveSelectedNoteNow())
        return currentNoteNotSavedError();

    const QString newFolder = NotePaths::key(QFileInfo(folder).absoluteFilePath());
    if (FileInfo::kind(newFolder) != FileInfo::Kind::folder)
        return noSuchFile();
    // Up to here nothing of the old folder has been given up, so the failures above leave the
    // model working in it.
    const bool started = Bookmark::startAccessing(newFolder);
    m_settings.setValue(folderBookmarkKey, Bookmark::create(newFolder));
    // This has to come before setRootPath, while m_rootPath still names the old folder.
    if (m_hasSecurityScopedAccess)
        Bookmark::stopAccessing(m_rootPath);
    m_hasSecurityScopedAccess = started;
    setRootPath(newFolder);
    // The reset forgets which organisation was loaded, which makes loadWorkspace read the one of
    // the new folder. Problems during that load appear as the error message, and the change of
    // folder itself still counts as done.
    resetWorkspaceState();
    loadWorkspace();
    return {};
}

Result<> NotesWorkspaceModel::resetNotesFolderToDefault()
{
    PublishScope scope(*this);
    setErrorMessage(QString());
    if (!saveSelectedNoteNow())
        return currentNoteNotSavedError();
    if (m_hasSecurityScopedAccess)
        Bookmark::stopAccessing(m_rootPath);
    // Besides forgetting the choice, this lets ensureNotesFolder create the default folder when it
    // is missing.
    m_settings.remove(folderBookmarkKey);
    m_hasSecurityScopedAccess = false;
    setRootPath(m_options.defaultFolder);
    resetWorkspaceState();
    loadWorkspace();
    return {};
}

// Drops all that belongs to the old folder, the open text included, so callers save the note first
// and follow up with loadWorkspace.
void NotesWorkspaceModel::resetWorkspaceState()
{
    m_contentIndex.removeAll();
    // A read of the previous folder's organisation is of no use now.
    if (m_organizationRead) {
        m_organizationRead->disconnect(this);
        m_organizationRead->deleteLater();
        // loadSidebarMetadata does nothing while this pointer is set, so leaving it would keep the
        // new folder's organisation from being read.
        m_organizationRead = nullptr;
    }
    m_loadedMetadataRootPath.reset();
    m_organizationFileVersion.reset();
    setHeadings({});
    setNoteAssignments({});
    setNoteOrder({});
    setNotes({});
    clearSelection();
}

// Lists the notes again and then compares the open note with its file. With an unchanged date
// nothing more happens. With a new date the note is read again if it has no edits, and otherwise
// the conflict is reported and the edits stay. If the file is gone, a note without edits gives way
// to the first in the list, and one with edits stays open.
void NotesWorkspaceModel::refreshAfterActivation()
{
    PublishScope scope(*this);
    if (!isOrganizationLoaded())
        return;
    const auto fail = [this](const Error& error) {
        setErrorMessage(QStringLiteral("Unable to refresh notes: ") + error.description);
    };
    if (const Result<> reloaded = reloadNoteList(); !reloaded)
        return fail(reloaded.error());
    if (!hasSelectedNote())
        return;
    // The autosave's own write is no change from outside.
    finishAutosaveWrite();

    if (fileExists(m_selectedNotePath)) {
        const Result<FileTimestamp> date = FileInfo::modificationTime(m_selectedNotePath);
        if (!date)
            return fail(date.error());
        if (m_selectedNoteModificationDate == *date)
            return;
        cancelAutosave();
        // Edits still pending must reach the document before it is compared, or a note with fresh
        // typing could look unedited and be replaced by the file.
        m_document.flushPendingEdits();
        const bool hasEdits = !matchesLastSave();
        if (hasEdits)
            setErrorMessage(NoteFileConflict::description(NoteFileConflictError::modifiedExternally));
        else
            openNote(m_selectedNotePath);
        return;
    }

    m_document.flushPendingEdits();
    cancelAutosave();
    if (matchesLastSave()) {
        clearSelection();
        if (const auto first = firstNoteURL(m_notes))
            openNote(*first);
        return;
    }
    setErrorMessage(QStringLiteral("The selected note was removed outside Quillmere. Your unsaved edits were kept."));
}

void NotesWorkspaceModel::applicationWillTerminate()
{
    PublishScope scope(*this);
    // A copy is needed only when a note is open and could not be saved.
    if (saveSelectedNoteNow() || !hasSelectedNote())
        return;
    // Quitting would drop edits that cannot go into their own file, whatever
    // stopped them; the next start says where the copy is.
    const Result<KeptEditsCopy> copy = keepEditsCopy(m_selectedNotePath, m_document.text());
    if (!copy) {
        setErrorMessage(QStringLiteral("Unable to save a copy of the note: ") + copy.error().description);
        qWarning("Unsaved edits of %s could not be kept: %s", qUtf8Printable(m_selectedNotePath),
                 qUtf8Printable(copy.error().description));
        return;
    }
    // Added to the list and not put in its place, since copies from an earlier quit may still be
    // waiting to be announced.
    m_settings.setValue(keptEditsKey, m_settings.value(keptEditsKey).toStringList() << copy->path);
    m_settings.sync();
}

void NotesWorkspaceModel::announceEditsKeptAtLastQuit()
{
    const QStringList kept = m_settings.value(keptEditsKey).toStringList();
    // Another message goes first; the copies wait for a start without one.
    if (kept.isEmpty() || !m_errorMessage.isEmpty())
        return;
    // Removed as the message is shown, so the same copies are not announced at each start.
    m_settings.remove(keptEditsKey);
    setErrorMessage(QStringLiteral("Edits that could not be saved when Quillmere last quit were kept in:\n")
                    + kept.join(u'\n'));
}

// ---- Note list -------------------------------------------------------------------

Result<> NotesWorkspaceModel::reloadNoteList()
{
    PublishScope scope(*this);
    std::optional<Error> unsaved;
    if (Result<> scanned = rescanNotes(unsaved); !scanned)
        return scanned;
    // The list is already up to date at this point, yet the caller gets an error. loadWorkspace
    // calls rescanNotes itself because it has to tell a failed scan from a failed save.
    if (unsaved)
        return *unsaved;
    return {};
}

bool NotesWorkspaceModel::followInterruptedRenames(const QStringList& restored, const QStringList& listedKeys)
{
    if (restored.isEmpty())
        return false;
    // The organisation still knows such a note by its old name, which
    // differs from the new one in letter case only and is gone now.
    const QSet<QString> listed(listedKeys.cbegin(), listedKeys.cend());
    QStringList order = m_noteOrder;
    NoteOrdering::Assignments assignments = m_noteAssignments;
    for (const QString& path : restored) {
        const QString newKey = NotePaths::key(path);
        const auto isOldName = [&](const QString& key) {
            return key != newKey && !listed.contains(key) && NoteNames::isCaseOnlyRename(key, newKey);
        };
        for (QString& key : order) {
            if (isOldName(key))
                key = newKey;
        }
        // keys() returns a list of its own, so the map can be changed inside the loop.
        for (const QString& key : assignments.keys()) {
            if (isOldName(key))
                assignments.insert(newKey, assignments.take(key));
        }
    }
    setNoteOrder(std::move(order));
    setNoteAssignments(std::move(assignments));
    return true;
}

// Returns an error only when the scan fails. An organisation that could not be saved is handed
// back in `unsaved`, and the new list, order and assignments stay in memory.
Result<> NotesWorkspaceModel::rescanNotes(std::optional<Error>& unsaved)
{
    QStringList warnings;
    QStringList restored;
    Result<QList<NoteTreeItem>> tree = scanNoteFolder(m_rootPath, warnings, &restored);
    if (!tree)
        return tree.error();

    QStringList listedKeys;
    for (const QString& path : flattenNoteURLs(*tree))
        listedKeys.append(NotePaths::key(path));
    // With warnings, a note missing from the list may still exist, so a change that comes only
    // from reconciling is not saved.
    const bool complete = warnings.isEmpty();
    // The whole reconciliation sits in the callback because changeOrganization may run it twice,
    // the second time on an organisation read again from the file. The scan result is therefore
    // copied and not moved when the notes are sorted.
    const Result<> saved = changeOrganization([&] {
        // Saved also when the scan is incomplete: the next start would
        // otherwise find the note under a name the file does not know.
        const bool followed = followInterruptedRenames(restored, listedKeys);
        ReconciledNoteOrder reconciled =
            reconcileWithScan(listedKeys, complete, m_headings, m_noteAssignments, m_noteOrder);
        // Compared before the moves below, which take the values out of `reconciled`.
        const bool changed = reconciled.noteAssignments != m_noteAssignments || reconciled.noteOrder != m_noteOrder;
        setNoteAssignments(std::move(reconciled.noteAssignments));
        setNoteOrder(std::move(reconciled.noteOrder));
        setNotes(NoteOrdering::sortNotes(*tree, m_noteOrder));
        // False skips the save. Before the organisation is loaded there is nothing that may be
        // written, so the notes are just listed.
        return ((complete && changed) || followed) && isOrganizationLoaded();
    }, OnFailedSave::keep);
    if (!saved)
        unsaved = saved.error();
    else if (!complete)
        setErrorMessage(QStringLiteral("Some notes could not be listed:\n") + warnings.join(u'\n'));
    return {};
}

// ---- Opening and saving -------------------------------------------------------------

bool NotesWorkspaceModel::openNote(const QString& path)
{
    PublishScope scope(*this);
    // Never read a file while the autosave writes it.
    finishAutosaveWrite();
    return openNoteRead(path, NoteFileRead::read(path));
}

// A file smaller than the limit is read at once. A larger one goes to a worker, and true then
// means only that the read has begun: a failure shows later as the error message.
bool NotesWorkspaceModel::beginOpeningNote(const QString& path)
{
    if (QFileInfo(path).size() < m_options.smallestNoteReadAside)
        return openNote(path);
    PublishScope scope(*this);
    // One read is followed at a time, so asking for another note drops the one before.
    stopOpeningNote();
    finishAutosaveWrite();
    m_noteBeingOpened = path;
    m_noteRead = new QFutureWatcher<NoteFileRead>(this);
    connect(m_noteRead, &QFutureWatcher<NoteFileRead>::finished, this, [this, path] {
        // The member is emptied before finishOpeningNote runs, because stopOpeningNote would
        // otherwise disconnect and drop this very watcher. deleteLater leaves the object alive
        // long enough to take the result below.
        QFutureWatcher<NoteFileRead>* read = std::exchange(m_noteRead, nullptr);
        read->deleteLater();
        m_noteBeingOpened.clear();
        finishOpeningNote(path, read->future().takeResult());
    });
    // The fold for the search waits: the note shows without it.
    m_noteRead->setFuture(QtConcurrent::run(&NoteFileRead::read, path, NoteFileRead::Folding::later));
    return true;
}

void NotesWorkspaceModel::finishOpeningNote(const QString& path, NoteFileRead note)
{
    PublishScope scope(*this);
    // What was typed into the open note while this one was read goes first.
    if (!saveSelectedNoteNow())
        return;
    // Changed or gone since it was read: read what is there now.
    if (note.isOpenable() && FileInfo::modificationTime(path).toOptional() != note.date) {
        // The text already read is dropped. Opened with its old date, the note would fail its next
        // save as changed from outside.
        beginOpeningNote(path);
        return;
    }
    openNoteRead(path, std::move(note));
}

void NotesWorkspaceModel::stopOpeningNote()
{
    if (!m_noteRead)
        return;
    // The read runs to its end unheard.
    m_noteRead->disconnect(this);
    m_noteRead->deleteLater();
    m_noteRead = nullptr;
    m_noteBeingOpened.clear();
}

// Puts a finished read in place of the open note. It does not save the note it replaces, so
// finishOpeningNote does that beforehand. If the read failed, the open note stays with its text
// and only the message changes.
bool NotesWorkspaceModel::openNoteRead(const QString& path, NoteFileRead note)
{
    PublishScope scope(*this);
    stopOpeningNote();
    finishAutosaveWrite();
    if (!note.isOpenable()) {
        setErrorMessage(note.failure);
        return false;
    }
    forgetSaveFailure();
    m_selectedNotePath = path;
    m_document.replaceText(note.text, std::move(note.buffer));
    // Date and text come from the same read and form the baseline for later saves:
    // writeNoteIfUnchanged checks the date, and matchesLastSave checks the text.
    m_selectedNoteModificationDate = note.date;
    m_lastSavedContent = note.text;
    updateUnsavedChangesFlag();
    // A read that put off the fold comes without one, and a worker then makes it from the text.
    if (note.folded)
        m_contentIndex.store(NotePaths::key(path), note.date, *note.folded);
    else
        indexInBackground(NotePaths::key(path), note.date, note.text);
    return true;
}

bool NotesWorkspaceModel::saveSelectedNoteNow()
{
    PublishScope scope(*this);
    m_document.flushPendingEdits();
    finishAutosaveWrite();
    // This follows finishAutosaveWrite because that call can start the timer again for an autosave
    // that was waiting. In the other order, the timer would still be running after the save.
    cancelAutosave();
    // With no note open there is nothing to lose, so callers may go on as after a good save.
    if (!hasSelectedNote())
        return true;
    return saveNote(m_document.snapshot(), m_selectedNotePath);
}

bool NotesWorkspaceModel::saveNote(const QString& text, const QString& path)
{
    PublishScope scope(*this);
    finishAutosaveWrite();
    // Equal text is not written, and the date of the file is not looked at either. The file keeps
    // its date, so other programs see no change.
    if (m_lastSavedContent && *m_lastSavedContent == text) {
        updateUnsavedChangesFlag();
        return true;
    }
    const auto fail = [this](const Error& error) {
        reportSaveFailure(error);
        return false;
    };
    // Without a known date there is nothing to compare the file with, so no write is attempted.
    if (!m_selectedNoteModificationDate)
        return fail(NoteFileConflict::error(NoteFileConflictError::modificationDateUnavailable));

    const Result<FileTimestamp> written = writeNoteIfUnchanged(text, path, *m_selectedNoteModificationDate);
    if (!written)
        return fail(written.error());
    recordSave(text, path, *written);
    return true;
}

// Serves direct saves and autosaves alike. After an autosave, `text` is what was written, which
// may be older than the document by now; the unsaved flag then stays set, because the document no
// longer equals it.
void NotesWorkspaceModel::recordSave(const QString& text, const QString& path, const FileTimestamp& date)
{
    forgetSaveFailure();
    m_selectedNoteModificationDate = date;
    m_lastSavedContent = text;
    updateUnsavedChangesFlag();
    indexInBackground(NotePaths::key(path), date, text);
}

// A missing file fails at the date, so saving does not bring back a note deleted elsewhere. On
// success the date of the new file is returned, and it becomes the expected date of the next
// write.
Result<FileTimestamp> NotesWorkspaceModel::writeNoteIfUnchanged(const QString& text, const QString& path,
                                                                const FileTimestamp& expectedModificationDate)
{
    const Result<FileTimestamp> current = FileInfo::modificationTime(path);
    if (!current)
        return current.error();
    if (*current != expectedModificationDate)
        return NoteFileConflict::error(NoteFileConflictError::modifiedExternally);
    return AtomicFile::writeDated(path, text.toUtf8());
}

void NotesWorkspaceModel::indexInBackground(const QString& key, const FileTimestamp& date, const QString& text)
{
    // Folding a long note takes long: a worker does it. Until it is done the
    // index holds an older date, which a search reads as a miss.
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    // Each call has a watcher of its own, so the folds of several saves may overlap. One that ends
    // late is dropped by the date check once the file has a newer date.
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [this, watcher, key, date] {
        watcher->deleteLater();
        // Renamed, deleted or saved again meanwhile: the fold is no longer that file's.
        if (FileInfo::modificationTime(key).toOptional() == date)
            m_contentIndex.store(key, date, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&NoteContentIndex::fold, text));
}

void NotesWorkspaceModel::scheduleAutosave()
{
    PublishScope scope(*this);
    // The flag is set without comparing any text. An edit that was undone therefore still shows as
    // unsaved until the autosave fires and makes the comparison.
    if (hasSelectedNote())
        m_hasUnsavedChanges = true;
    m_autosaveTimer.stop();
    if (!hasSelectedNote())
        return;
    // autosaveFired compares this with the note open at that time and does nothing if it is
    // another one.
    m_autosavePath = m_selectedNotePath;
    m_autosaveTimer.start();
}

void NotesWorkspaceModel::autosaveFired()
{
    PublishScope scope(*this);
    // Only while the note that was edited is still the open one. Its text is
    // read now: every edit restarts the delay, and a replacement from outside
    // stops it, so this is the text of the last edit.
    if (!hasSelectedNote() || NotePaths::key(m_selectedNotePath) != NotePaths::key(m_autosavePath))
        return;
    // The next write must find the date the one in flight leaves: it starts
    // once that is in, with the text as it is then.
    if (m_noteSaveQueue.isWriting()) {
        // The waiting autosave is taken up when the write ends. onWritten runs it at once, while
        // finishAutosaveWrite starts the delay again.
        m_autosaveAfterWrite = true;
        return;
    }
    m_document.flushPendingEdits();
    const QString text = m_document.snapshot();
    // Typing that led back to the saved text needs no write, only the flag put right.
    if (m_lastSavedContent && *m_lastSavedContent == text) {
        updateUnsavedChangesFlag();
        return;
    }
    if (!m_selectedNoteModificationDate) {
        // Marks the failure as coming from an autosave, so that reportSaveFailure does not repeat
        // a message already shown.
        const QScopedValueRollback autosaving(m_isAutosaving, true);
        reportSaveFailure(NoteFileConflict::error(NoteFileConflictError::modificationDateUnavailable));
        return;
    }
    // The write carries its own text, path and expected date, so typing may go on meanwhile. The
    // outcome brings back the text that was written.
    m_noteSaveQueue.start({text, m_selectedNotePath, *m_selectedNoteModificationDate});
}

void NotesWorkspaceModel::takeAutosaveOutcome(const NoteSaveQueue::Outcome& outcome)
{
    // The write is of the open note: nothing changes the selection before
    // taking the outcome.
    const QScopedValueRollback autosaving(m_isAutosaving, true);
    if (!outcome.date)
        return reportSaveFailure(outcome.date.error());
    recordSave(outcome.write.text, outcome.write.path, *outcome.date);
}

// Takes in the outcome of an autosave, so that the known date and the last saved text fit the file
// again. Call it before comparing dates, reading the file or changing the selection; otherwise the
// model's own write looks like a change from outside.
void NotesWorkspaceModel::finishAutosaveWrite()
{
    std::optional<NoteSaveQueue::Outcome> outcome = m_noteSaveQueue.finish();
    if (!outcome)
        return;
    PublishScope scope(*this);
    takeAutosaveOutcome(*outcome);
    // The autosave that waited for this write is pending again.
    if (std::exchange(m_autosaveAfterWrite, false))
        m_autosaveTimer.start();
}

void NotesWorkspaceModel::cancelAutosave()
{
    m_autosaveTimer.stop();
    m_autosaveAfterWrite = false;
}

void NotesWorkspaceModel::clearSelection()
{
    PublishScope scope(*this);
    // Taken while the path is still set, as the outcome belongs to the note being closed.
    finishAutosaveWrite();
    stopOpeningNote();
    forgetSaveFailure();
    m_selectedNotePath.clear();
    m_document.replaceText(QString());
    m_selectedNoteModificationDate.reset();
    m_lastSavedContent.reset();
    updateUnsavedChangesFlag();
}

// No saved text is not the same as an empty one: a note saved empty matches an empty document, but
// without a saved text nothing matches.
bool NotesWorkspaceModel::matchesLastSave() const
{
    return m_lastSavedContent && m_document.textEquals(*m_lastSavedContent);
}

void NotesWorkspaceModel::updateUnsavedChangesFlag()
{
    PublishScope scope(*this);
    m_hasUnsavedChanges = hasSelectedNote() && !matchesLastSave();
}

// ---- Save conflicts -------------------------------------------------------------

void NotesWorkspaceModel::reportSaveFailure(const Error& error)
{
    // Stored even when the message is held back below, because hasUnsavableEdits relies on it.
    m_lastSaveError = error;
    const QString message = QStringLiteral("Unable to save the note: ") + error.description;
    // Typing on after the message was shown does not bring it back at every
    // pause; a save the user asked for still says why it failed.
    if (m_isAutosaving && message == m_reportedSaveFailure)
        return;
    m_reportedSaveFailure = message;
    setErrorMessage(message);
}

// Forgetting the reported text as well means that the same failure is shown again if it returns
// after a good save.
void NotesWorkspaceModel::forgetSaveFailure()
{
    m_lastSaveError.reset();
    m_reportedSaveFailure.clear();
}

bool NotesWorkspaceModel::hasSaveConflict()
{
    finishAutosaveWrite();
    if (!hasSelectedNote() || matchesLastSave())
        return false;
    const Result<FileTimestamp> date = FileInfo::modificationTime(m_selectedNotePath);
    // A file whose date cannot be read, such as a deleted one, counts as a conflict, and so does
    // an open note without a known date.
    return !date || !m_selectedNoteModificationDate || *date != *m_selectedNoteModificationDate;
}

bool NotesWorkspaceModel::hasUnsavableEdits()
{
    finishAutosaveWrite();
    if (!hasSelectedNote() || matchesLastSave())
        return false;
    // Failures that leave the date alone, such as a full disk, show only in m_lastSaveError. The
    // date check adds conflicts that no save has run into yet.
    return m_lastSaveError || hasSaveConflict();
}

// Saves the edits to a copy and then shows what is on disk. If the note's own file is gone, the
// copy beside it is opened in its place. The result tells whether the copy was made and the note
// that followed could be opened.
bool NotesWorkspaceModel::keepEditsAsConflictCopyAndReload()
{
    PublishScope scope(*this);
    if (!hasSelectedNote())
        return false;
    m_document.flushPendingEdits();
    finishAutosaveWrite();
    cancelAutosave();
    const Result<KeptEditsCopy> copy = keepEditsCopy(m_selectedNotePath, m_document.text());
    // Until the copy exists, the edits are only in the document, so a failure ends here with the
    // text untouched.
    if (!copy) {
        setErrorMessage(QStringLiteral("Unable to save a copy of the note: ") + copy.error().description);
        return false;
    }
    if (const Result<> reloaded = reloadNoteList(); !reloaded)
        setErrorMessage(QStringLiteral("Unable to refresh notes: ") + reloaded.error().description);

    bool opened = true;
    if (fileExists(m_selectedNotePath)) {
        opened = openNote(m_selectedNotePath);
    } else if (!copy->besideError) {
        opened = openNote(copy->path);
    } else {
        // The copy is outside the notes folder, so it is not opened as a note.
        clearSelection();
        if (const auto first = firstNoteURL(m_notes))
            openNote(*first);
    }
    // Set last so that it replaces any earlier message, since the user needs the place of the copy
    // most.
    if (copy->besideError) {
        setErrorMessage(QStringLiteral("Unable to save a copy beside the note: ") + copy->besideError->description
                        + QStringLiteral(". Your edits were kept in \u201C") + copy->path + QStringLiteral("\u201D."));
    }
    return opened;
}

// ---- Organisation file ----------------------------------------------------------

bool NotesWorkspaceModel::isOrganizationLoaded() const
{
    // Compared with the present root, so an organisation loaded for another folder does not count.
    // An empty optional equals no key.
    return m_loadedMetadataRootPath == NotePaths::key(m_rootPath);
}

Result<> NotesWorkspaceModel::saveSidebarMetadata()
{
    // After a failed or unfinished load the members are empty and say nothing about the folder, so
    // they must not be saved as its organisation.
    if (!isOrganizationLoaded()) {
        return Error{errorDomain, organizationNotLoaded,
                     QStringLiteral("Unable to save note organization because it could not be loaded.")};
    }
    return NotesOrganizationStore::write(m_rootPath, organization(), m_organizationFileVersion);
}

void NotesWorkspaceModel::loadSidebarMetadata()
{
    PublishScope scope(*this);
    if (isOrganizationLoaded() || m_organizationRead)
        return;
    // The limit is 1 << 20, or 1,048,576 bytes, and a file of exactly that size is still read at
    // once. A missing file has size 0 and so goes to readOrganization, which also looks at the
    // older settings record.
    if (QFileInfo(NotesOrganizationStore::path(m_rootPath)).size() > NotesOrganizationStore::largestFileReadAtOnce)
        return startReadingOrganization();
    if (const Result<> read = readOrganization(); !read)
        setErrorMessage(QStringLiteral("Unable to load note organization: ") + read.error().description);
}

void NotesWorkspaceModel::startReadingOrganization()
{
    setHeadings({});
    setNoteAssignments({});
    setNoteOrder({});
    m_organizationRead = new QFutureWatcher<OrganizationRead>(this);
    connect(m_organizationRead, &QFutureWatcher<OrganizationRead>::finished, this,
            &NotesWorkspaceModel::waitForOrganization);
    // The worker gets a copy of the root and returns the version together with the organisation,
    // so it touches no member of the model.
    m_organizationRead->setFuture(QtConcurrent::run([root = m_rootPath] {
        OrganizationRead read;
        read.organization = NotesOrganizationStore::readFile(root, read.version);
        return read;
    }));
}

// Runs when the read finishes and can also be called to wait for it. The exchange empties the
// pointer, so whichever call comes second returns at once.
void NotesWorkspaceModel::waitForOrganization()
{
    if (!m_organizationRead)
        return;
    PublishScope scope(*this);
    QFutureWatcher<OrganizationRead>* watcher = std::exchange(m_organizationRead, nullptr);
    watcher->waitForFinished();
    OrganizationRead read = watcher->result();
    watcher->deleteLater();
    if (!read.organization) {
        setErrorMessage(QStringLiteral("Unable to load note organization: ") + read.organization.error().description);
        return;
    }
    m_organizationFileVersion = read.version;
    setOrganization(std::move(*read.organization));
    // Set before the rescan, which saves its changes only for a loaded organisation.
    m_loadedMetadataRootPath = NotePaths::key(m_rootPath);
    // The notes were listed without it: now they are put in its order.
    std::optional<Error> unsaved;
    if (const Result<> reloaded = rescanNotes(unsaved); !reloaded)
        setErrorMessage(QStringLiteral("Unable to refresh notes: ") + reloaded.error().description);
    else if (unsaved)
        setErrorMessage(QStringLiteral("Unable to save the note organization: ") + unsaved->description);
}

Result<> NotesWorkspaceModel::readOrganization()
{
    setHeadings({});
    setNoteAssignments({});
    setNoteOrder({});
    // The organisation is in memory only when it was read whole.
    Result<NotesOrganization> read = NotesOrganizationStore::read(m_rootPath, m_settings, m_organizationFileVersion);
    if (!read) {
        // This matters when changeOrganization reads again: an organisation loaded earlier no
        // longer counts, and saves are refused until a read succeeds.
        m_loadedMetadataRootPath.reset();
        return read.error();
    }
    setOrganization(std::move(*read));
    m_loadedMetadataRootPath = NotePaths::key(m_rootPath);
    return {};
}

NotesOrganization NotesWorkspaceModel::organization() const { return {m_headings, m_noteAssignments, m_noteOrder}; }

void NotesWorkspaceModel::setOrganization(NotesOrganization organization)
{
    setHeadings(std::move(organization.headings));
    setNoteAssignments(std::move(organization.noteAssignments));
    setNoteOrder(std::move(organization.noteOrder));
    // Sorts the notes already listed and does not scan the folder.
    setNotes(NoteOrdering::sortNotes(m_notes, m_noteOrder));
}

// Runs `change` and saves the result. If the first save finds the file changed by another program,
// the file is read again and `change` runs a second time on what it holds. It may therefore run
// twice, and has to work from the members as they are at that moment and not from copies made
// earlier.
Result<> NotesWorkspaceModel::changeOrganization(const std::function<bool()>& change, OnFailedSave onFailedSave)
{
    PublishScope scope(*this);
    for (bool firstTry = true;; firstTry = false) {
        // Taken anew for each try, so an undo after the second one returns to what was just read
        // from the file.
        const NotesOrganization before = organization();
        // False means there is nothing to save. What `change` did to the members stays, as undo
        // applies only to a failed save.
        if (!change())
            return {};
        const Result<> saved = saveSidebarMetadata();
        if (saved)
            return saved;
        const bool changedOnDisk = saved.error().is(NotesOrganizationStore::errorDomain,
                                                    NotesOrganizationStore::changedByAnotherProgram);
        // Any other failure, such as a full disk, ends at the first try. A file changed again
        // before the second save ends it too, so the loop runs at most twice.
        if (!firstTry || !changedOnDisk) {
            if (onFailedSave == OnFailedSave::undo)
                setOrganization(before);
            return saved;
        }
        // Another program wrote the file since it was read: the change is
        // made again on what the file holds now.
        if (const Result<> read = readOrganization(); !read)
            return read;
    }
}

}
