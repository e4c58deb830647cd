#pragma once

#include "notes/document/note_document.h"
#include "notes/workspace/note_content_index.h"
#include "notes/workspace/note_file_read.h"
#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_save_queue.h"
#include "notes/workspace/note_ordering.h"
#include "notes/workspace/note_tree_item.h"
#include "notes/workspace/note_url_change.h"
#include "notes/workspace/notes_organization_store.h"
#include "platform/file_timestamp.h"
#include "platform/publisher.h"
#include "platform/result.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace qm {

class SettingsStore;

// The model of the notes mode: the notes folder, its scanned tree, the
// organisation (headings, assignments, custom order), the open note with its
// save state, the one NoteDocument and the content index. Main thread only;
// failures end in `errorMessage`, and operations a caller must not continue
// past return false or an error. The pieces with a job of their own live
// beside it: the scan (note_folder_scan), what a rescan leaves of the order
// (note_list_reconciliation), the organisation file and its migration
// (notes_organization_store), conflict copies (note_conflict_copy). Its
// operations on note files, on the organisation and its export are defined
// in notes_workspace_model_note_files, _organization and _transfer. Each
// operation publishes its changes once, when it is over.
class NotesWorkspaceModel : public QObject, private Publisher {
    Q_OBJECT
public:
    struct Options {
        // Where notes live when the user chose no folder; empty for Documents/Quillmere/Notes.
        QString defaultFolder;
        std::chrono::milliseconds autosaveDelay{400};
        // Follow the application's quit and activation; tests call the handlers directly.
        bool observeApplication = true;
        // The user's home folder for the export's home-relative notes folder;
        // empty for the user database's.
        std::function<std::optional<QString>()> userHomeFolder;
        // When set, every case-only rename takes two steps through a hidden
        // name, each made by this move (tests: a kill between the steps).
        std::function<Result<>(const QString& from, const QString& to)> caseOnlyRenameSteps;
        // When set, runs on the saving thread before each autosave writes
        // (tests: hold a write while the window goes on).
        std::function<void()> beforeAutosaveWrite;
        // Notes of at least this many bytes are read on a worker thread.
        qint64 smallestNoteReadAside = 1024 * 1024;
    };

    static inline const QString folderBookmarkKey = QStringLiteral("notes.folder.bookmark");
    // Copies of edits written at quit, for the next start to name.
    static inline const QString keptEditsKey = QStringLiteral("notes.keptEdits");
    static inline const QString errorDomain = QStringLiteral("NotesWorkspaceModel");
    enum ErrorCode { currentNoteNotSaved = 1, caseOnlyRenameNotRestored = 2, organizationNotLoaded = 3 };

    explicit NotesWorkspaceModel(SettingsStore& settings, QObject* parent = nullptr);
    NotesWorkspaceModel(SettingsStore& settings, Options options, QObject* parent = nullptr);
    ~NotesWorkspaceModel() override;

    // ~/Documents/Quillmere/Notes, computed once.
    static QString defaultNotesFolder();

    // ---- State -------------------------------------------------------------
    const QList<NoteTreeItem>& notes() const { return m_notes; }
    const QList<NoteHeading>& headings() const { return m_headings; }
    const NoteOrdering::Assignments& noteAssignments() const { return m_noteAssignments; }
    const QStringList& noteOrder() const { return m_noteOrder; }
    // The open note's path as it was opened; empty when no note is open.
    const QString& selectedNoteURL() const { return m_selectedNotePath; }
    bool hasSelectedNote() const { return !m_selectedNotePath.isEmpty(); }
    // The last failure to show; empty when there is none. Views clear it.
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    bool hasLoadedWorkspace() const { return m_hasLoadedWorkspace; }
    NoteDocument& document() { return m_document; }
    NoteContentIndex& contentIndex() { return m_contentIndex; }
    // The notes folder's path.
    const QString& rootURL() const { return m_rootPath; }
    const std::optional<QString>& loadedMetadataRootPath() const { return m_loadedMetadataRootPath; }
    const std::optional<FileTimestamp>& selectedNoteModificationDate() const { return m_selectedNoteModificationDate; }
    const std::optional<QString>& lastSavedContent() const { return m_lastSavedContent; }
    bool hasSecurityScopedAccess() const { return m_hasSecurityScopedAccess; }
    // An autosave waits for its delay, or its write is not over.
    bool hasPendingAutosave() const
    {
        return m_autosaveTimer.isActive() || m_autosaveAfterWrite || m_noteSaveQueue.isWriting();
    }

    // ---- Folder and lifecycle ------------------------------------------------
    // Verifies or creates the folder, reads the organisation, scans, opens a
    // note. The first load also names the copies the last quit kept.
    void loadWorkspace();
    Result<> changeNotesFolder(const QString& folder);
    Result<> resetNotesFolderToDefault();
    // Rescans and reconciles the open note with the disk.
    void refreshAfterActivation();
    // Saves the open note, after the autosave's write in flight; edits that
    // cannot be saved are kept as a copy.
    void applicationWillTerminate();

    // ---- Note list -----------------------------------------------------------
    // Rescans the folder, keeps the organisation in step and sorts the tree.
    Result<> reloadNoteList();

    // ---- Opening and saving ------------------------------------------------------
    bool openNote(const QString& path);
    // Opens a small note at once, as openNote; a long one is read on a worker
    // meanwhile and opened once read, the open note's edits saved first (a
    // note whose edits cannot be saved stays open). Any other opening or
    // clearing of the selection overtakes it. False when an opening at once failed.
    bool beginOpeningNote(const QString& path);
    // The note being read for beginOpeningNote; empty when none is.
    const QString& noteBeingOpened() const { return m_noteBeingOpened; }
    bool saveSelectedNoteNow();
    bool saveNote(const QString& text, const QString& path);
    // After a user edit: marks the note unsaved and saves it after the
    // autosave delay. The autosave writes on another thread; every operation
    // that reads the open note's file or changes the selection first waits
    // for that write and takes its outcome.
    void scheduleAutosave();
    // Writes the note only while its file still has `expectedModificationDate`;
    // the result is the file's new date.
    static Result<FileTimestamp> writeNoteIfUnchanged(const QString& text, const QString& path,
                                                      const FileTimestamp& expectedModificationDate);
    void clearSelection();
    // The open note's text is what it was last read or written with.
    bool matchesLastSave() const;
    void updateUnsavedChangesFlag();
    // Whether the open note holds edits its file can no longer take: the
    // file changed or vanished since the note was read.
    bool hasSaveConflict();
    // Whether the open note holds edits that its last save could not write,
    // or that its file can no longer take.
    bool hasUnsavableEdits();
    // Keeps edits that cannot be saved without losing either side: they go
    // to a new note "<name> (conflict).<ext>" beside the open one (or, when
    // nothing can be written there, to the recovered notes folder, and the
    // message says where), then the open note is read again from disk (or
    // the copy is opened when the note is gone).
    bool keepEditsAsConflictCopyAndReload();

    // ---- Creating, renaming and deleting notes ------------------------------------
    // Never replace a file: a name that is taken, also at the last moment,
    // is reported as such. Failures end in `errorMessage`.
    // Creates "Untitled.md" (or "Untitled N.md") at the top of the folder and opens it.
    void createNote();
    // Renames the note to `name` as typed, keeping the note's extension, and
    // keeps its selection, heading and place in the order.
    void renameNote(const QString& path, const QString& name);
    static bool isSameFile(const QString& a, const QString& b);
    using FileMove = std::function<Result<>(const QString& from, const QString& to)>;
    // A rename that changes only letter case, through a hidden temporary name
    // (NoteNames::hiddenRenameName) so it also works where the file system
    // ignores case; a scan finishes one cut short. When the note can be put
    // back under neither name, the error says where it is.
    static Result<> renameCaseOnly(const QString& from, const QString& to, const FileMove& move = {});
    // Whether deleting the note needs the user's confirmation: true when it
    // holds text (on disk or, for the open note, in the editor), false when
    // it is empty, none when the check failed.
    std::optional<bool> deletionCheck(const QString& path);
    // Moves the note to the Trash. The open note's unsaved edits go with it
    // unsaved: the user asked for it to go.
    void deleteNote(const QString& path);

    // ---- Organisation ----------------------------------------------------------------
    // Each change is saved at once; when the save fails, the change is undone
    // and the failure reported in `errorMessage`.
    void addHeading(const QString& name);
    void renameHeading(const QUuid& id, const QString& name);
    // Its notes become unsorted.
    void deleteHeading(const QUuid& id);
    // Exchanges the heading with the one `offset` places away.
    void moveHeading(const QUuid& id, int offset);
    bool canMoveHeading(const QUuid& id, int offset) const;
    // Moves the note `offset` places within the notes beside it under the same heading.
    void moveNote(const QString& path, int offset);
    bool canMoveNote(const QString& path, int offset) const;
    // No heading: "Unsorted".
    void assignNote(const QString& path, const NoteOrdering::HeadingFilter& heading);
    // The keys of the notes beside the note, in its folder and under its heading, in order.
    std::optional<QStringList> notePathsInGroup(const QString& path) const;

    // ---- Organisation file -------------------------------------------------------
    void loadSidebarMetadata();
    Result<> saveSidebarMetadata();

    // ---- Export and import ---------------------------------------------------------
    // The organisation as a document for another folder or machine.
    Result<QByteArray> organizationExportData();
    // The notes folder a document was exported from when it is not this one;
    // none when it is, when it does not say, or when the bytes are no document.
    std::optional<QString> exportedNotesFolder(const QByteArray& bytes) const;
    // Replaces the organisation with a document's after checking all of it;
    // note files are never touched, and the document's paths are only keys.
    Result<> importOrganization(const QByteArray& bytes);
    // "~" or "~/below/home" for a folder in the user's home folder; none elsewhere.
    std::optional<QString> homeRelativePath(const QString& folder) const;

signals:
    void notesChanged();
    void headingsChanged();
    void noteAssignmentsChanged();
    void noteOrderChanged();
    void selectedNoteURLChanged(const QString& path);
    void errorMessageChanged(const QString& message);
    void hasUnsavedChangesChanged(bool hasUnsavedChanges);
    void rootURLChanged(const QString& path);
    // Sent once the file was renamed or trashed, before the organisation follows.
    void noteURLChanges(const qm::NoteURLChange& change);

private:
    using PublishScope = Publisher::Scope;
    void recordBeforeOperation() override;
    void publishChanges() override;
    enum PublishedPart : unsigned {
        notesPart = 1,
        headingsPart = 2,
        assignmentsPart = 4,
        orderPart = 8,
        errorPart = 16,
        rootPart = 32,
    };

    void setNotes(QList<NoteTreeItem> notes);
    void setHeadings(QList<NoteHeading> headings);
    void setNoteAssignments(NoteOrdering::Assignments assignments);
    void setNoteOrder(QStringList order);
    void setRootPath(const QString& path);
    void restoreFolderFromBookmark();
    void observeApplication();
    void resetWorkspaceState();
    // The notes folder is there, or is the default one and is made now.
    Result<> ensureNotesFolder();
    void autosaveFired();
    void cancelAutosave();
    // Waits for the autosave's write in flight and takes its outcome.
    void finishAutosaveWrite();
    void takeAutosaveOutcome(const NoteSaveQueue::Outcome& outcome);
    // A write of the open note went through.
    void recordSave(const QString& text, const QString& path, const FileTimestamp& date);
    // Shows a note read from its file (or the read's failure), overtaking any opening under way.
    bool openNoteRead(const QString& path, NoteFileRead note);
    void finishOpeningNote(const QString& path, NoteFileRead note);
    void stopOpeningNote();
    // Stores the folded text of a saved note in the content index once a worker has folded it.
    void indexInBackground(const QString& key, const FileTimestamp& date, const QString& text);
    bool isOrganizationLoaded() const;
    Error currentNoteNotSavedError() const;
    void reportSaveFailure(const Error& error);
    void forgetSaveFailure();
    void announceEditsKeptAtLastQuit();
    // One step where the file system allows it, else renameCaseOnly.
    Result<> moveCaseOnly(const QString& from, const QString& to) const;
    bool isListedNote(const QString& key) const;
    bool isSelectedNote(const QString& path) const;
    // Rescans and keeps the organisation in step; fails only when the folder
    // cannot be listed. A failed save of the organisation is in `unsaved`.
    Result<> rescanNotes(std::optional<Error>& unsaved);
    // Notes the scan moved to the name a case-only rename cut short was
    // going to keep their heading and place under that name.
    // True when there were any.
    bool followInterruptedRenames(const QStringList& restored, const QStringList& listedKeys);

    NotesOrganization organization() const;
    // The notes follow its order.
    void setOrganization(NotesOrganization organization);
    // Reads the folder's organisation file into memory.
    Result<> readOrganization();
    // A large organisation file is read on another thread; the notes are
    // listed meanwhile, and a change of the organisation waits for it.
    struct OrganizationRead {
        Result<NotesOrganization> organization{Error{}};
        NotesOrganizationStore::FileVersion version;
    };
    void startReadingOrganization();
    // Takes the read's outcome; at once, when it is still running.
    void waitForOrganization();
    enum class OnFailedSave { undo, keep };
    // Makes `change` (false: nothing to save) and saves the organisation.
    // When another program wrote the file since it was read, the file is
    // read again and `change` made once more on what it holds now.
    Result<> changeOrganization(const std::function<bool()>& change, OnFailedSave onFailedSave);
    // The same, undone when the save fails, with the failure reported after `failurePrefix`.
    void changeOrganizationOrReport(const QString& failurePrefix, const std::function<bool()>& change);
    // After a note file was renamed or trashed (`done` says which): the
    // organisation follows with `change` and the tree is read again. The
    // file operation stands whatever fails here. False on a failure.
    bool followNoteFileChange(const QString& done, const std::function<bool()>& change);

    SettingsStore& m_settings;
    Options m_options;

    QList<NoteTreeItem> m_notes;
    QList<NoteHeading> m_headings;
    NoteOrdering::Assignments m_noteAssignments;
    QStringList m_noteOrder;
    QString m_selectedNotePath;
    QString m_errorMessage;
    bool m_hasUnsavedChanges = false;
    bool m_hasLoadedWorkspace = false;
    NoteDocument m_document;
    NoteContentIndex m_contentIndex;
    std::optional<QString> m_loadedMetadataRootPath;
    std::optional<FileTimestamp> m_selectedNoteModificationDate;
    std::optional<QString> m_lastSavedContent;
    bool m_hasSecurityScopedAccess = false;
    QTimer m_autosaveTimer;
    QString m_autosavePath;
    // The delay ended while the last autosave was still writing.
    bool m_autosaveAfterWrite = false;
    // The open note's last failed save, and the message that reported it.
    std::optional<Error> m_lastSaveError;
    QString m_reportedSaveFailure;
    bool m_isAutosaving = false;
    QString m_rootPath;
    NotesOrganizationStore::FileVersion m_organizationFileVersion;
    QFutureWatcher<OrganizationRead>* m_organizationRead = nullptr;
    // Last, so that it is the first to go and waits for its write while the rest is whole.
    NoteSaveQueue m_noteSaveQueue;
    QFutureWatcher<NoteFileRead>* m_noteRead = nullptr;
    QString m_noteBeingOpened;

    // What changed since the last publish, and what it told observers.
    unsigned m_changedParts = 0;
    QString m_publishedSelectedNotePath;
    bool m_publishedHasUnsavedChanges = false;
};

}
