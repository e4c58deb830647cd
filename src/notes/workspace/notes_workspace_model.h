#pragma once

#include "notes/document/note_document.h"
#include "notes/workspace/note_content_index.h"
#include "platform/result.h"
#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_ordering.h"
#include "notes/workspace/note_tree_item.h"
#include "platform/file_timestamp.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <map>
#include <optional>

namespace qm {

class SettingsStore;

// The model of the notes mode: the notes folder, its scanned tree, the
// organisation (headings, assignments, custom order), the open note with its
// save state, the one NoteDocument and the content index. Main thread only;
// failures end in `errorMessage`, and operations a caller must not continue
// past return false or an error.
class NotesWorkspaceModel : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Where notes live when the user chose no folder; empty for Documents/Quillmere/Notes.
        QString defaultFolder;
        std::chrono::milliseconds autosaveDelay{400};
        // Follow the application's quit and activation; tests call the handlers directly.
        bool observeApplication = true;
    };

    static inline const QString folderBookmarkKey = QStringLiteral("notes.folder.bookmark");
    static inline const QString legacyMetadataKeyPrefix = QStringLiteral("notes.sidebar.metadata.");
    static inline const QString organizationFileName = QStringLiteral(".quillmere.json");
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
    const QString& selectedNoteURL() const { return m_selectedNoteURL; }
    bool hasSelectedNote() const { return !m_selectedNoteURL.isEmpty(); }
    // The last failure to show; empty when there is none. Views clear it.
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    bool hasLoadedWorkspace() const { return m_hasLoadedWorkspace; }
    NoteDocument& document() { return m_document; }
    NoteContentIndex& contentIndex() { return m_contentIndex; }
    const QString& rootURL() const { return m_rootURL; }
    const std::optional<QString>& loadedMetadataRootPath() const { return m_loadedMetadataRootPath; }
    const std::optional<FileTimestamp>& selectedNoteModificationDate() const { return m_selectedNoteModificationDate; }
    const std::optional<QString>& lastSavedContent() const { return m_lastSavedContent; }
    bool hasSecurityScopedAccess() const { return m_hasSecurityScopedAccess; }
    bool hasPendingAutosave() const { return m_autosaveTimer.isActive(); }

    // ---- Folder and lifecycle ------------------------------------------------
    // Verifies or creates the folder, reads the organisation, scans, opens a note.
    void loadWorkspace();
    Result<> changeNotesFolder(const QString& folder);
    Result<> resetNotesFolderToDefault();
    // Rescans and reconciles the open note with the disk.
    void refreshAfterActivation();
    // Saves the open note; edits that conflict with the disk are kept as a copy.
    void applicationWillTerminate();

    // ---- Scan and note list ----------------------------------------------------
    static Result<QList<NoteTreeItem>> scanNotes(const QString& folder, QStringList& warnings);
    Result<> reloadNoteList();
    static std::optional<QString> firstNoteURL(const QList<NoteTreeItem>& items) { return qm::firstNoteURL(items); }

    // ---- Opening and saving ------------------------------------------------------
    bool openNote(const QString& url);
    bool saveSelectedNoteNow();
    bool saveNote(const QString& text, const QString& url);
    // After a user edit: marks the note unsaved and saves it after the autosave delay.
    void scheduleAutosave();
    void saveIfStillSelected(const QString& text, const QString& url);
    Result<FileTimestamp> writeNoteIfUnchanged(const QString& text, const QString& url,
                                                    const FileTimestamp& expectedModificationDate);
    static Result<FileTimestamp> modificationDate(const QString& url);
    void clearSelection();
    void updateUnsavedChangesFlag();
    // Resolves a save conflict without losing either side: the edits go to a
    // new note "<name> (conflict).<ext>" beside the open one, then the open
    // note is read again from disk (or the copy is opened when the note is gone).
    bool keepEditsAsConflictCopyAndReload();

    // ---- Organisation file -------------------------------------------------------
    void loadSidebarMetadata();
    Result<> saveSidebarMetadata();
    QString sidebarMetadataKey() const;
    static bool isValidRelativeNotePath(const QString& path);
    Result<QString> relativeNotePath(const QString& absolutePath) const;
    Result<QString> resolveStoredNotePath(const QString& relativePath) const;

    // ---- Ordering and grouping ------------------------------------------------------
    QList<NoteTreeItem> sortNotes(const QList<NoteTreeItem>& tree) const;
    std::map<NoteOrdering::HeadingFilter, QList<NoteTreeItem>> notesByHeading(const QList<NoteTreeItem>& tree) const;
    QList<NoteTreeItem> noteTreeItems(const QList<NoteTreeItem>& tree, const NoteOrdering::HeadingFilter& filter) const;
    std::optional<NoteTreeItem> noteTreeItem(const NoteTreeItem& item, const NoteOrdering::HeadingFilter& filter) const;
    static std::optional<QStringList> siblingNotePaths(const QString& key, const QList<NoteTreeItem>& tree)
    {
        return NoteOrdering::siblingNotePaths(key, tree);
    }

signals:
    void notesChanged();
    void headingsChanged();
    void noteAssignmentsChanged();
    void noteOrderChanged();
    void selectedNoteURLChanged(const QString& url);
    void errorMessageChanged(const QString& message);
    void hasUnsavedChangesChanged(bool hasUnsavedChanges);
    void rootURLChanged(const QString& url);

private:
    void setNotes(QList<NoteTreeItem> notes);
    void setHeadings(QList<NoteHeading> headings);
    void setNoteAssignments(NoteOrdering::Assignments assignments);
    void setNoteOrder(QStringList order);
    void setRootURL(const QString& url);
    void restoreFolderFromBookmark();
    void observeApplication();
    void clearOpenNote();
    void resetWorkspaceState();
    void cancelAutosave();
    void autosaveFired();
    bool fileExists(const QString& path) const;
    QString rootPrefix() const;
    QString organizationFilePath() const;
    Result<> readOrganization(const QString& rootPath);
    Error currentNoteNotSavedError() const;
    Result<QString> writeConflictCopy(const QString& url, const QString& text);
    bool lastSaveFailedOnConflict() const;

    SettingsStore& m_settings;
    Options m_options;

    QList<NoteTreeItem> m_notes;
    QList<NoteHeading> m_headings;
    NoteOrdering::Assignments m_noteAssignments;
    QStringList m_noteOrder;
    QString m_selectedNoteURL;
    QString m_errorMessage;
    bool m_hasUnsavedChanges = false;
    bool m_hasLoadedWorkspace = false;
    NoteDocument m_document;
    NoteContentIndex m_contentIndex;
    std::optional<QString> m_loadedMetadataRootPath;
    std::optional<FileTimestamp> m_selectedNoteModificationDate;
    std::optional<QString> m_lastSavedContent;
    bool m_hasSecurityScopedAccess = false;
    // Note writes hold this lock; opening a note takes it first, so it never
    // reads a file while a write to it is under way.
    QMutex m_noteSaveQueue;
    QTimer m_autosaveTimer;
    QString m_autosaveURL;
    QString m_autosaveText;
    std::optional<Error> m_lastSaveError;
    QString m_rootURL;
};

}
