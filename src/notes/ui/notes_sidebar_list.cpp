#include "notes/ui/notes_sidebar_list.h"

#include "notes/sidebar/notes_sidebar_item_model.h"
#include "notes/ui/note_tree_row_delegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

using Rows = NotesSidebarItemModel;

constexpr qsizetype kMaximumSpareHeaders = 64;

// A folder appears once per group it holds notes of; its expansion belongs
// to that appearance.
QString folderKey(const QModelIndex& folder)
{
    QModelIndex header = folder;
    while (header.parent().isValid())
        header = header.parent();
    const auto heading = Rows::headingId(header);
    return (heading ? heading->toString() : QString()) + u'\n' + Rows::path(folder);
}

// What a header widget shows; one that shows the same is kept across rebuilds.
QString headerKey(const QModelIndex& header)
{
    const auto heading = Rows::headingId(header);
    return (heading ? heading->toString() : QString()) + u'\n' + header.data().toString() + u'\n'
           + QString::number(header.data(Rows::hasNotesRole).toBool())
           + QString::number(header.data(Rows::isCollapsedRole).toBool());
}

}

NotesSidebarList::NotesSidebarList(NotesSidebarItemModel& rows, QWidget* parent)
    : QTreeView(parent)
    , m_rows(rows)
    , m_delegate(new NoteTreeRowDelegate(this))
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(m_delegate);
    setModel(&m_rows);
    m_delegate->setHeaderHeight(0);

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { rememberExpansion(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        // Groups are always open; a heading hides its notes through its own button.
        if (Rows::isHeader(index))
            expand(index);
        else
            rememberExpansion(index, false);
    });
    connect(&m_rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_scrollPosition = verticalScrollBar()->value();
        // The view drops the rows' places; their headers wait to be placed again.
        m_headers.clear();
    });
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &NotesSidebarList::restoreAfterReset);
    restoreAfterReset();
}

NotesSidebarList::~NotesSidebarList()
{
    qDeleteAll(m_headersByKey);
    qDeleteAll(m_spareHeaders);
}

bool NotesSidebarList::isNoteRow(const QModelIndex& index) const
{
    return index.isValid() && Rows::rowKind(index) == Rows::RowKind::note;
}

void NotesSidebarList::rememberExpansion(const QModelIndex& index, bool expanded)
{
    // What a search opens is the search's: closing it shows what the user had open.
    if (Rows::rowKind(index) != Rows::RowKind::folder || isSearching())
        return;
    if (expanded)
        m_expandedFolders.insert(folderKey(index));
    else
        m_expandedFolders.remove(folderKey(index));
}

bool NotesSidebarList::isSearching() const { return !m_rows.content().query.isEmpty(); }

// A rebuild keeps what the user sees: expanded folders, the selection and
// where the list was scrolled to. While a search is shown, the folders
// holding its matches are open too, so the matching notes show by name.
void NotesSidebarList::restoreAfterReset()
{
    placeHeaders(true);
    const QSet<QString> expanded = m_expandedFolders;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        expand(m_rows.index(row, 0));
    if (!expanded.isEmpty() || isSearching()) {
        for (const QModelIndex& folder : m_rows.folderIndexes()) {
            if (expanded.contains(folderKey(folder)) || folder.data(Rows::holdsSearchMatchRole).toBool())
                expand(folder);
        }
    }
    selectShownNote();
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(m_scrollPosition);
}

void NotesSidebarList::rebuildHeaders() { placeHeaders(false); }

void NotesSidebarList::placeHeaders(bool keepUnchanged)
{
    QHash<QString, QWidget*> previous = std::move(m_headersByKey);
    previous.insert(std::exchange(m_spareHeaders, {}));
    m_headersByKey.clear();
    int height = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QModelIndex index = m_rows.index(row, 0);
        const QString key = headerKey(index);
        QWidget* header = keepUnchanged ? previous.take(key) : nullptr;
        if (!header && makeHeader) {
            header = makeHeader(index);
            header->setParent(parentWidget());
            header->installEventFilter(this);
        }
        if (!header)
            continue;
        m_headersByKey.insert(key, header);
        height = std::max(height, header->sizeHint().height());
        // The view only forgets a widget it is given in place of another.
        if (QWidget* place = indexWidget(index)) {
            m_headers.remove(place);
            place->hide();
            place->deleteLater();
        }
        auto* place = new QWidget;
        place->installEventFilter(this);
        m_headers.insert(place, header);
        setIndexWidget(index, place);
    }
    // Headers not shown now wait hidden, a few dozen at most, for a search
    // to bring them back; a theme change drops them.
    for (auto unused = previous.cbegin(); unused != previous.cend(); ++unused) {
        unused.value()->hide();
        if (keepUnchanged && m_spareHeaders.size() < kMaximumSpareHeaders)
            m_spareHeaders.insert(unused.key(), unused.value());
        else
            unused.value()->deleteLater();
    }
    if (height > 0)
        m_delegate->setHeaderHeight(height);
    scheduleDelayedItemsLayout();
}

QWidget* NotesSidebarList::headerWidget(const QModelIndex& header) const
{
    return m_headers.value(indexWidget(header));
}

void NotesSidebarList::placeHeader(QWidget* place)
{
    QWidget* header = m_headers.value(place);
    if (!header)
        return;
    if (!place->isVisibleTo(this) || !isVisible()) {
        header->hide();
        return;
    }
    QWidget* host = header->parentWidget();
    const QRect rect(place->mapTo(host, QPoint()), place->size());
    const QRect shown = rect & QRect(viewport()->mapTo(host, QPoint()), viewport()->size());
    header->setGeometry(rect);
    if (shown == rect)
        header->clearMask();
    else
        header->setMask(QRegion(shown.translated(-rect.topLeft())));
    header->setVisible(!shown.isEmpty());
    header->raise();
}

bool NotesSidebarList::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* place = qobject_cast<QWidget*>(watched); place && m_headers.contains(place)) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeHeader(place);
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Wheel && std::ranges::find(m_headersByKey, watched) != m_headersByKey.cend()) {
        // The wheel over a header scrolls the list below it.
        QApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

void NotesSidebarList::moveEvent(QMoveEvent* event)
{
    QTreeView::moveEvent(event);
    for (QWidget* place : m_headers.keys())
        placeHeader(place);
}

void NotesSidebarList::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    for (QWidget* place : m_headers.keys())
        placeHeader(place);
}

void NotesSidebarList::showSelectedNote(const QString& path)
{
    m_selectedPath = path;
    selectShownNote();
    if (const QModelIndex index = m_rows.indexForNote(path); index.isValid())
        scrollTo(index);
}

void NotesSidebarList::selectShownNote()
{
    const QModelIndex index = m_rows.indexForNote(m_selectedPath);
    m_isShowingSelection = true;
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    m_isShowingSelection = false;
}

// Moving through the list with the keys chooses each note reached.
void NotesSidebarList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_isShowingSelection && isNoteRow(current) && Rows::path(current) != m_selectedPath && onChooseNote)
        onChooseNote(Rows::path(current));
}

// The selection shown is the workspace's; what the user does only asks for it.
QItemSelectionModel::SelectionFlags NotesSidebarList::selectionCommand(const QModelIndex&, const QEvent*) const
{
    return QItemSelectionModel::NoUpdate;
}

void NotesSidebarList::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete)) {
        if (onDeleteCommand)
            onDeleteCommand();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_rows.indexForNote(m_selectedPath).isValid() && onReturn)
            onReturn(m_selectedPath);
        return;
    }
    QTreeView::keyPressEvent(event);
}

// A note row is chosen when the button comes up over it without a drag, so a
// drag leaves the open note as it is. The pressed note is kept by its path:
// the rows may be rebuilt meanwhile (a click that activates the window rescans).
void NotesSidebarList::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedNote.clear();
    if (!isNoteRow(index)) {
        QTreeView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
    // Another button (the one that opens the menu) chooses nothing.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedNote = Rows::path(index);
    m_pressPosition = event->position().toPoint();
}

void NotesSidebarList::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedNote.isEmpty()) {
        // A press that started on a folder or empty space passes over notes
        // without choosing them: the view would make each one current.
        if (event->buttons() & Qt::LeftButton) {
            event->accept();
            return;
        }
        QTreeView::mouseMoveEvent(event);
        return;
    }
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex dragged = m_rows.indexForNote(m_pressedNote);
        m_pressedNote.clear();
        if (dragged.isValid())
            startNoteDrag(dragged);
    }
    event->accept();
}

void NotesSidebarList::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_pressedNote.isEmpty() && !isNoteRow(index)) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    const bool chosen = isNoteRow(index) && Rows::path(index) == m_pressedNote;
    m_pressedNote.clear();
    event->accept();
    if (chosen && Rows::path(index) != m_selectedPath && onChooseNote)
        onChooseNote(Rows::path(index));
}

void NotesSidebarList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    if (isNoteRow(index)) {
        if (onDoubleClickNote)
            onDoubleClickNote(Rows::path(index));
    } else if (Rows::rowKind(index) == Rows::RowKind::folder) {
        setExpanded(index, !isExpanded(index));
    }
}

// Only note rows have a menu; folders, headers' gaps and empty space have none.
// From the keyboard (the Menu key) it is the selected note's.
void NotesSidebarList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard ? m_rows.indexForNote(m_selectedPath)
                                                                              : indexAt(event->pos());
    if (!isNoteRow(index) || !onNoteContextMenu) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint position = event->reason() == QContextMenuEvent::Keyboard
                                ? viewport()->mapToGlobal(visualRect(index).bottomLeft())
                                : event->globalPos();
    onNoteContextMenu(Rows::path(index), position);
}

void NotesSidebarList::startNoteDrag(const QModelIndex& index)
{
    QMimeData* data = m_rows.mimeData({index});
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(index);
    if (!row.isEmpty())
        drag->setPixmap(viewport()->grab(row));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}
