#pragma once

#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_url_change.h"
#include "state/theme_manager.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QSplitter;
class QStackedWidget;

namespace qm {

class Alerts;
class FindState;
class NoteEditorContent;
class NoteEmptyState;
class NoteFormattingToolbar;
class NoteSearch;
class NoteSheet;
class NoteStatusBar;
class NoteToolbarRow;
class NotesSidebar;
class NotesWorkspaceModel;
class SettingsStore;
class ZoomState;

// The notes mode's content: the sidebar beside the note column (tabs and
// buttons, find bar, formatting toolbar, the open note or an empty state,
// and the counts). It owns the window's own state of the notes mode (open
// tabs, the sidebar's visibility, Edit/Preview, its dialogs) and turns every
// control into an operation of the workspace model, whose failures it shows
// in the "Notes" alert. Notes are named by their paths as the model gives
// them; towards the editors by the standardized path (the document ID).
class NoteView : public QWidget {
    Q_OBJECT
public:
    static inline const QString splitViewKey = QStringLiteral("notesSplitView");

    NoteView(NotesWorkspaceModel& model, ThemeManager& themeManager, FindState& findState, ZoomState& zoomState,
             SettingsStore& settings, Alerts& alerts, QWidget* parent = nullptr);
    ~NoteView() override;

    // ---- Derived values -----------------------------------------------------------
    // Black in the light theme, white in the dark one, at 16 % opacity.
    static QColor separatorColor(ThemeManager::Theme theme);
    QColor separatorColor() const { return separatorColor(m_themeManager.currentTheme()); }
    // The notes' text scale: the zoom relative to 12 points times the notes
    // font size, kept within 10 to 28, relative to 14.
    static double fontScale(double zoomFontSize, double notesFontSize);
    double fontScale() const;
    // Read from the settings each time, so another window's change shows at once.
    double notesFontSize() const;
    bool isSplitView() const;

    // ---- Window state -----------------------------------------------------------
    const QStringList& openNoteURLs() const { return m_openNoteURLs; }
    bool isSidebarVisible() const { return m_isSidebarVisible; }
    bool isEditing() const { return m_isEditing; }
    NoteEditorFormatting& formatting() { return m_formatting; }
    NoteSearchModel& noteSearch() { return m_noteSearch; }
    // The standardized path the editors and requests name a note by.
    static QString documentID(const QString& noteURL);

    // The sidebar on the left of the split; null while it is hidden, since
    // hiding it drops its state (collapsed headings, the search).
    NotesSidebar* sidebar() const { return m_sidebar; }

    // ---- Opening, closing and following the model -----------------------------------
    // Saves the open note and opens `url` (nothing of that when it is already
    // open) and gives it a tab; `focusEditor` then asks its editor for focus.
    void openNote(const QString& url, bool focusEditor);
    // Closes a tab; closing the open note's tab opens its neighbour.
    void closeTab(const QString& url);
    // The tabs become the open note alone.
    void restoreSelectionTab();
    void handleSelectionChange(const QString& url);
    // The tabs follow a note the model renamed or moved to the Trash.
    void handleNoteURLChange(const NoteURLChange& change);
    // Opens the find bar for the open note when Find was asked for.
    void syncFindBar();
    void closeFindBar();
    void toggleSidebar();
    void toggleSplitView();
    void toggleEditing(const QString& url);

    // ---- Dialogs -------------------------------------------------------------------
    void beginRename(const QString& url);
    void commitRename();
    void cancelRename();
    void beginNewHeading();
    void beginRenameHeading(const NoteHeading& heading);
    void commitHeading();
    void cancelHeading();
    void beginInsertLink(const QString& url);
    // Sends the typed address to the note it was typed for, if that note is still open.
    void commitLink();
    void cancelLink();
    // Deletes an empty note at once; one that holds text after the user confirms.
    void requestDelete(const QString& url);
    void confirmDelete();
    void cancelDelete();

    const std::optional<QString>& renameTargetURL() const { return m_renameTargetURL; }
    const QString& renameText() const { return m_renameText; }
    bool isRenamePresented() const { return m_isRenamePresented; }
    const QString& headingTitle() const { return m_headingTitle; }
    const std::optional<NoteHeading>& headingToRename() const { return m_headingToRename; }
    bool isHeadingPresented() const { return m_isHeadingPresented; }
    const QString& linkURL() const { return m_linkURL; }
    const std::optional<QString>& linkTargetDocumentID() const { return m_linkTargetDocumentID; }
    bool isLinkPresented() const { return m_isLinkPresented; }
    const std::optional<QString>& deleteTargetURL() const { return m_deleteTargetURL; }
    bool isDeleteConfirmationPresented() const { return m_isDeleteConfirmationPresented; }

    // ---- Parts ---------------------------------------------------------------------
    QSplitter* splitter() const { return m_splitter; }
    NoteToolbarRow* toolbarRow() const { return m_toolbarRow; }
    NoteSearch* findBar() const { return m_findBar; }
    NoteFormattingToolbar* formattingToolbar() const { return m_formattingToolbar; }
    NoteEmptyState* emptyState() const { return m_emptyState; }
    NoteEditorContent* editorContent() const { return m_editorContent; }
    NoteStatusBar* statusBar() const { return m_statusBar; }
    NoteSheet* renameSheet() const { return m_renameSheet; }
    NoteSheet* headingSheet() const { return m_headingSheet; }
    NoteSheet* linkSheet() const { return m_linkSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildNoteColumn(QWidget* column);
    void buildSheets();
    // A new sidebar, wired to this window's handlers.
    void makeSidebar();
    void connectModels();
    void applyTheme();
    // Brings every control in line with the window's and the model's state.
    void refresh();
    void setEditing(bool isEditing);

    // Stores what a view still holds before the editor or preview may go.
    void flushPendingEdits();
    // The source editor or preview stops editing before the open note is saved.
    void endTextEditing();
    bool isSelected(const QString& url) const;

    // The "Notes" alert for the model's message; once dismissed the message is cleared.
    void scheduleErrorAlert();
    void presentErrorAlert();
    void presentDeleteConfirmation();

    NotesWorkspaceModel& m_model;
    ThemeManager& m_themeManager;
    FindState& m_findState;
    ZoomState& m_zoomState;
    SettingsStore& m_settings;
    Alerts& m_alerts;

    NoteEditorFormatting m_formatting;
    NoteSearchModel m_noteSearch;

    std::optional<QString> m_renameTargetURL;
    QString m_renameText;
    bool m_isRenamePresented = false;
    std::optional<QString> m_deleteTargetURL;
    bool m_isDeleteConfirmationPresented = false;
    QString m_headingTitle;
    std::optional<NoteHeading> m_headingToRename;
    bool m_isHeadingPresented = false;
    QStringList m_openNoteURLs;
    bool m_isSidebarVisible = true;
    bool m_isLinkPresented = false;
    QString m_linkURL;
    std::optional<QString> m_linkTargetDocumentID;
    bool m_isEditing = false;

    bool m_hasAppeared = false;
    bool m_isErrorAlertScheduled = false;
    bool m_isPresentingErrorAlert = false;

    QSplitter* m_splitter = nullptr;
    QWidget* m_sidebarHost = nullptr;
    NotesSidebar* m_sidebar = nullptr;
    QWidget* m_noteColumn = nullptr;
    NoteToolbarRow* m_toolbarRow = nullptr;
    QWidget* m_firstSeparator = nullptr;
    NoteSearch* m_findBar = nullptr;
    NoteFormattingToolbar* m_formattingToolbar = nullptr;
    QWidget* m_secondSeparator = nullptr;
    QStackedWidget* m_editorArea = nullptr;
    NoteEmptyState* m_emptyState = nullptr;
    NoteEditorContent* m_editorContent = nullptr;
    NoteStatusBar* m_statusBar = nullptr;
    NoteSheet* m_renameSheet = nullptr;
    NoteSheet* m_headingSheet = nullptr;
    NoteSheet* m_linkSheet = nullptr;
};

}
