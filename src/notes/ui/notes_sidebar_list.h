#pragma once

#include <QPoint>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTreeView>

#include <functional>

namespace qm {

class NoteTreeRowDelegate;
class NotesSidebarItemModel;

// The sidebar's list: the group headers (widgets made by `makeHeader`) with
// their notes as outlines below. It shows the selection it is given and
// reports what the user does to note rows; choosing a row happens on release,
// so pressing a row to drag it does not open it. Folders keep their expansion
// when the rows are rebuilt.
class NotesSidebarList : public QTreeView {
    Q_OBJECT
public:
    explicit NotesSidebarList(NotesSidebarItemModel& rows, QWidget* parent = nullptr);

    NoteTreeRowDelegate& rowDelegate() const { return *m_delegate; }

    // Shows the note at `path` as the selected row, scrolled into view and
    // its folders opened; none when it is not among the rows.
    void showSelectedNote(const QString& path);
    // Makes the header widgets again (after a theme change).
    void rebuildHeaders();

    std::function<QWidget*(const QModelIndex& header)> makeHeader;
    std::function<void(const QString& path)> onChooseNote;
    std::function<void(const QString& path)> onReturn;
    std::function<void(const QString& path)> onDoubleClickNote;
    std::function<void()> onDeleteCommand;
    std::function<void(const QString& path, const QPoint& globalPosition)> onNoteContextMenu;

protected:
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
    void rememberExpansion(const QModelIndex& index, bool expanded);
    void restoreAfterReset();
    void selectShownNote();
    void startNoteDrag(const QModelIndex& index);

    NotesSidebarItemModel& m_rows;
    NoteTreeRowDelegate* m_delegate;
    QString m_selectedPath;
    // Expanded folders by group and path; a group is the heading id or "".
    QSet<QString> m_expandedFolders;
    int m_scrollPosition = 0;
    QPersistentModelIndex m_pressedNote;
    QPoint m_pressPosition;
    bool m_isShowingSelection = false;
};

}
