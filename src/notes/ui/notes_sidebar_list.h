#pragma once

#include <QPoint>
#include <QHash>
#include <QSet>
#include <QTreeView>

#include <functional>

namespace qm {

class NoteTreeRowDelegate;
class NotesSidebarItemModel;

// The sidebar's list: the group headers (widgets made by `makeHeader`) with
// their notes as outlines below. A header widget lies over its row as a
// sibling of the list, not inside it, so the accessibility tree (which shows
// an item view as its cells alone) reaches the header and its button; an
// empty widget in the row tells where the row is. It shows the selection it is given and
// reports what the user does to note rows; choosing a row happens on release,
// so pressing a row to drag it does not open it. Folders keep their expansion
// when the rows are rebuilt.
class NotesSidebarList : public QTreeView {
    Q_OBJECT
public:
    // `parent` also holds the header widgets.
    explicit NotesSidebarList(NotesSidebarItemModel& rows, QWidget* parent);
    ~NotesSidebarList() override;

    NoteTreeRowDelegate& rowDelegate() const { return *m_delegate; }

    // Shows the note at `path` as the selected row, scrolled into view and
    // its folders opened; none when it is not among the rows.
    void showSelectedNote(const QString& path);
    // Makes the header widgets again (after a theme change).
    void rebuildHeaders();
    // The widget over a header row; null when there is none.
    QWidget* headerWidget(const QModelIndex& header) const;

    std::function<QWidget*(const QModelIndex& header)> makeHeader;
    std::function<void(const QString& path)> onChooseNote;
    std::function<void(const QString& path)> onReturn;
    std::function<void(const QString& path)> onDoubleClickNote;
    std::function<void()> onDeleteCommand;
    std::function<void(const QString& path, const QPoint& globalPosition)> onNoteContextMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool isNoteRow(const QModelIndex& index) const;
    bool isSearching() const;
    void rememberExpansion(const QModelIndex& index, bool expanded);
    void restoreAfterReset();
    void selectShownNote();
    void startNoteDrag(const QModelIndex& index);
    // Gives every header row a place and its header widget, keeping the
    // widgets of headers that show the same as before when asked to.
    void placeHeaders(bool keepUnchanged);
    // Puts the header over its row's place, cut to the visible part of the list.
    void placeHeader(QWidget* place);

    NotesSidebarItemModel& m_rows;
    NoteTreeRowDelegate* m_delegate;
    QString m_selectedPath;
    // Expanded folders by group and path; a group is the heading id or "".
    QSet<QString> m_expandedFolders;
    // Each header row's place in the list, with the header widget over it.
    QHash<QWidget*, QWidget*> m_headers;
    // The header widgets by what they show: those placed now, and hidden
    // ones kept for when a search shows their headings again.
    QHash<QString, QWidget*> m_headersByKey;
    QHash<QString, QWidget*> m_spareHeaders;
    int m_scrollPosition = 0;
    QString m_pressedNote; // path of the note row under a pressed button
    QPoint m_pressPosition;
    bool m_isShowingSelection = false;
};

}
