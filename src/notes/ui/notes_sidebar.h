#pragma once

#include "notes/workspace/note_heading.h"
#include "state/theme_colors.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QToolButton;
class QUrl;

namespace qm {

class NotesSidebarEmptyState;
class NotesSidebarItemModel;
class NotesSidebarList;
class NotesSidebarSearch;
class NotesSidebarSectionHeader;
class NotesWorkspaceModel;
class ThemeManager;

// The left column of the notes window: the "Notes" header with its New
// Note, New Heading and search buttons, the search field, and the list of
// the notes grouped under "Unsorted" and the headings. It keeps only view
// state (collapsed headings, the search, the drop highlight) and lives as
// long as it is shown. Changes go to the workspace; opening, renaming and
// deleting notes and naming headings go to the notes window's handlers.
class NotesSidebar : public QWidget {
    Q_OBJECT
public:
    NotesSidebar(ThemeManager& themeManager, NotesWorkspaceModel& model, QWidget* parent = nullptr);
    ~NotesSidebar() override;

    // The notes window's handlers.
    std::function<void(const QString& path)> onOpenNote;    // a note row chosen
    std::function<void(const QString& path)> onFocusEditor; // Return on the selected note
    std::function<void(const QString& path)> onRenameNote;  // "Rename…", or a double click
    std::function<void(const QString& path)> onDeleteNote;  // "Delete", or the Delete key
    std::function<void()> onNewHeading;
    std::function<void(const NoteHeading& heading)> onRenameHeading;

    // The two 1-pixel separators: under the header and along the right edge.
    void setSeparatorColor(const QColor& color);

    bool isSearchPresented() const { return m_isSearchPresented; }
    // The search button: shows the field with the keyboard in it, or closes it.
    void toggleSearch();
    // Escape in the field: hides it and empties the text, so all notes show again.
    void closeSearch();

    // The header a drag with files is over: a heading, or "Unsorted".
    const std::optional<QUuid>& targetedHeadingID() const { return m_targetedHeadingID; }
    bool isUnsortedTargeted() const { return m_isUnsortedTargeted; }

    // The menus of a note row and of a heading's header, as of now; the caller owns them.
    QMenu* makeNoteContextMenu(const QString& path);
    QMenu* makeHeadingContextMenu(const NoteHeading& heading);

    NotesSidebarSearch& search() const { return *m_search; }
    NotesSidebarItemModel& rows() const { return *m_rows; }
    NotesSidebarList* list() const { return m_list; }
    QLineEdit* searchField() const { return m_searchField; }
    QToolButton* newNoteButton() const { return m_newNote; }
    QToolButton* newHeadingButton() const { return m_newHeading; }
    QToolButton* searchButton() const { return m_searchButton; }
    NotesSidebarEmptyState* emptyState() const { return m_emptyState; }
    // The header of a group: none for "Unsorted"; null while it is not shown.
    NotesSidebarSectionHeader* sectionHeader(const std::optional<QUuid>& headingId) const;

    QSize sizeHint() const override;
    // At least 190 wide, wider when its header needs it.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();
    void contentDidChange();
    void refreshSearchButton();
    QWidget* makeHeader(const QModelIndex& header);
    void setTargeted(const std::optional<QUuid>& headingId, bool targeted);
    void dropNote(const QUrl& file, const std::optional<QUuid>& target);
    void chooseNote(const QString& path);
    void deleteSelectedNote();
    void presentMenu(QMenu* menu, const QPoint& globalPosition);

    ThemeManager& m_themeManager;
    NotesWorkspaceModel& m_model;
    ThemeColors m_colors;
    std::unique_ptr<NotesSidebarSearch> m_search;
    std::unique_ptr<NotesSidebarItemModel> m_rows;

    QLabel* m_title = nullptr;
    QToolButton* m_newNote = nullptr;
    QToolButton* m_newHeading = nullptr;
    QToolButton* m_searchButton = nullptr;
    QWidget* m_searchRow = nullptr;
    QLineEdit* m_searchField = nullptr;
    QFrame* m_separator = nullptr;
    QFrame* m_trailingLine = nullptr;
    NotesSidebarList* m_list = nullptr;
    NotesSidebarEmptyState* m_emptyState = nullptr;

    bool m_isSearchPresented = false;
    std::optional<QUuid> m_targetedHeadingID;
    bool m_isUnsortedTargeted = false;
};

}
