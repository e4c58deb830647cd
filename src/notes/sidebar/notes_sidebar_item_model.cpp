/*
 * Serves the sidebar's headers, folders and notes to a view as a tree held in one flat vector of
 * nodes. New notes or assignments go through regroup, which renews the groups and then calls
 * rebuild; heading, search and collapse changes go straight to rebuild. That computes the content,
 * adds each parent before its children, and resets the model only when the rows differ. A model
 * index carries its node's position in the vector as internal id, so one taken before a reset must
 * not be used after it.
 */
#include "notes/sidebar/notes_sidebar_item_model.h"

#include "notes/sidebar/notes_sidebar_search.h"
#include "notes/workspace/notes_workspace_model.h"

#include <QMimeData>
#include <QUrl>

#include <functional>

namespace qm {

NotesSidebarItemModel::NotesSidebarItemModel(NotesWorkspaceModel& model, NotesSidebarSearch& search, QObject* parent)
    : QAbstractItemModel(parent)
    , m_model(model)
    , m_search(search)
{
    connect(&m_model, &NotesWorkspaceModel::notesChanged, this, &NotesSidebarItemModel::regroup);
    connect(&m_model, &NotesWorkspaceModel::noteAssignmentsChanged, this, &NotesSidebarItemModel::regroup);
    connect(&m_model, &NotesWorkspaceModel::headingsChanged, this, &NotesSidebarItemModel::rebuild);
    connect(&m_search, &NotesSidebarSearch::searchTextChanged, this, &NotesSidebarItemModel::rebuild);
    connect(&m_search, &NotesSidebarSearch::searchResultsChanged, this, &NotesSidebarItemModel::rebuild);
    // The signals report later changes only; this loads what the workspace and the search already
    // hold.
    regroup();
}

// The grouping depends only on the notes and their headings, so typing a
// search does not group ten thousand notes again on every keystroke.
void NotesSidebarItemModel::regroup()
{
    m_groups = NoteOrdering::notesByHeading(m_model.notes(), m_model.noteAssignments());
    rebuild();
}

void NotesSidebarItemModel::toggleCollapsed(const QUuid& headingId)
{
    // remove tells whether the id was present, so a collapsed heading opens and an open one is
    // inserted. The set is kept apart from the rows: a heading that a search hides is still
    // collapsed when it returns.
    if (!m_collapsedHeadingIDs.remove(headingId))
        m_collapsedHeadingIDs.insert(headingId);
    rebuild();
}

// Rows equal to the shown ones are not reset, so a rescan that finds nothing
// new leaves the list as it is under the pointer.
void NotesSidebarItemModel::rebuild()
{
    // Has to come before the rows are built, because foldersHoldingMatches reads the query from
    // m_content.
    m_content = NotesSidebarContent::compute({m_groups, m_model.headings(), m_search.searchText(),
                                              m_search.searchResults()});
    std::vector<Node> nodes = std::move(m_nodes);
    std::vector<int> topLevel = std::move(m_topLevel);
    // A moved-from vector may hold anything, so both are cleared before rows are added.
    m_nodes.clear();
    m_topLevel.clear();
    if (m_content.showsUnsorted) {
        const int header = addNode(RowKind::unsortedHeader, {}, QStringLiteral("Unsorted"), -1);
        addTree(m_content.unsortedNotes, header, foldersHoldingMatches(m_content.unsortedNotes));
    }
    for (const NotesSidebarHeadingSection& section : m_content.sections) {
        // The header is kept as an index, not a reference, since adding nodes can move the whole
        // vector.
        const int header = addNode(RowKind::headingHeader, {}, section.heading.title, -1);
        m_nodes[static_cast<size_t>(header)].headingId = section.heading.id;
        m_nodes[static_cast<size_t>(header)].hasNotes = section.hasNotes;
        m_nodes[static_cast<size_t>(header)].isCollapsed = m_collapsedHeadingIDs.contains(section.heading.id);
        // A collapsed heading keeps its header row but adds none for its notes, so indexForNote
        // does not find them.
        if (!m_nodes[static_cast<size_t>(header)].isCollapsed)
            addTree(section.notes, header, foldersHoldingMatches(section.notes));
    }
    if (m_nodes != nodes || m_topLevel != topLevel) {
        // The view reads the old rows until the reset begins.
        std::swap(m_nodes, nodes);
        std::swap(m_topLevel, topLevel);
        beginResetModel();
        // The new rows go in only now, after those listening for the coming reset could still read
        // the old ones, and before endResetModel makes the view read again.
        std::swap(m_nodes, nodes);
        std::swap(m_topLevel, topLevel);
        endResetModel();
    }
    // Sent even when the rows are equal, as the content can change without them: going from "x" to
    // "xy" with no match for either leaves the list empty but alters the empty state's message.
    emit contentChanged();
}

int NotesSidebarItemModel::addNode(RowKind kind, const QString& path, const QString& name, int parent)
{
    const int index = static_cast<int>(m_nodes.size());
    std::vector<int>& siblings = parent < 0 ? m_topLevel : m_nodes[static_cast<size_t>(parent)].children;
    Node node;
    node.kind = kind;
    node.path = path;
    node.name = name;
    node.parent = parent;
    // The place among the siblings is stored, so that parent and the lookups can make an index
    // without searching for it.
    node.row = static_cast<int>(siblings.size());
    // The sibling list may lie inside m_nodes, so it is written before the push_back below, which
    // can reallocate and leave the reference dangling.
    siblings.push_back(index);
    m_nodes.push_back(std::move(node));
    return index;
}

void NotesSidebarItemModel::addTree(const QList<NoteTreeItem>& items, int parent, const QSet<QString>& matchFolders)
{
    for (const NoteTreeItem& item : items) {
        const int added = addNode(item.isDirectory ? RowKind::folder : RowKind::note, item.url, item.name, parent);
        if (item.isDirectory) {
            m_nodes[static_cast<size_t>(added)].holdsSearchMatch = matchFolders.contains(item.url);
            addTree(item.children, added, matchFolders);
        }
    }
}

// Filters the shown notes a second time, now without their heading. For the query "plan", a
// heading "Plans" shows its whole group, but of its folders only those with a matching note
// somewhere below are returned. Without a query the set is empty and no folder is marked.
QSet<QString> NotesSidebarItemModel::foldersHoldingMatches(const QList<NoteTreeItem>& shown) const
{
    QSet<QString> folders;
    if (m_content.query.isEmpty())
        return folders;
    // A std::function because the lambda calls itself, which it could not do through an auto
    // variable.
    const std::function<void(const QList<NoteTreeItem>&)> collect = [&](const QList<NoteTreeItem>& items) {
        for (const NoteTreeItem& item : items) {
            if (item.isDirectory) {
                folders.insert(item.url);
                collect(item.children);
            }
        }
    };
    // Filtered without a heading, a folder stays only when a note below it matches.
    collect(NotesSidebarFilter::filteredNotes(shown, nullptr, m_content.query, m_search.searchResults()));
    return folders;
}

const NotesSidebarItemModel::Node* NotesSidebarItemModel::node(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() >= m_nodes.size())
        return nullptr;
    return &m_nodes[index.internalId()];
}

const std::vector<int>& NotesSidebarItemModel::childrenOf(const QModelIndex& parent) const
{
    // An index that node rejects, such as the invalid one Qt uses for the root, stands for the top
    // level.
    const Node* found = node(parent);
    return found ? found->children : m_topLevel;
}

QModelIndex NotesSidebarItemModel::index(int row, int column, const QModelIndex& parent) const
{
    const std::vector<int>& children = childrenOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(children.size()))
        return {};
    // Row and internal id differ: with "Unsorted" holding two notes and one heading after it, the
    // nodes are 0 to 3, and the heading has row 1 but id 3.
    return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex NotesSidebarItemModel::parent(const QModelIndex& child) const
{
    const Node* found = node(child);
    // Headers have the parent -1, which becomes the invalid index of the root.
    if (!found || found->parent < 0)
        return {};
    const Node& parent = m_nodes[static_cast<size_t>(found->parent)];
    return createIndex(parent.row, 0, static_cast<quintptr>(found->parent));
}

int NotesSidebarItemModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only the first column has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(childrenOf(parent).size());
}

int NotesSidebarItemModel::columnCount(const QModelIndex&) const { return 1; }

QVariant NotesSidebarItemModel::data(const QModelIndex& index, int role) const
{
    const Node* found = node(index);
    if (!found)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return found->name;
    case rowKindRole:
        return static_cast<int>(found->kind);
    case pathRole:
        return found->path;
    case headingIdRole:
        // Other rows give an invalid variant rather than a null id, which lets headingId tell "no
        // heading" apart.
        return found->kind == RowKind::headingHeader ? QVariant(found->headingId) : QVariant();
    case hasNotesRole:
        return found->hasNotes;
    case isCollapsedRole:
        return found->isCollapsed;
    case holdsSearchMatchRole:
        return found->holdsSearchMatch;
    default:
        return {};
    }
}

Qt::ItemFlags NotesSidebarItemModel::flags(const QModelIndex& index) const
{
    const Node* found = node(index);
    if (!found)
        return Qt::NoItemFlags;
    // Only notes are chosen and dragged; folders only open and close. A
    // header is drawn by its own widget, and moving through the rows with
    // the keys passes over it.
    switch (found->kind) {
    case RowKind::note:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    case RowKind::folder:
        return Qt::ItemIsEnabled;
    default:
        return Qt::NoItemFlags;
    }
}

QStringList NotesSidebarItemModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* NotesSidebarItemModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        // Headers and folders among the indexes are passed over, so a mixed list yields the notes'
        // files alone.
        if (const Node* found = node(index); found && found->kind == RowKind::note)
            urls.append(QUrl::fromLocalFile(found->path));
    }
    // Without data the view starts no drag. Otherwise the caller owns the object returned below.
    if (urls.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Copy only: a move would have the view remove the dragged row itself.
Qt::DropActions NotesSidebarItemModel::supportedDragActions() const { return Qt::CopyAction; }

NotesSidebarItemModel::RowKind NotesSidebarItemModel::rowKind(const QModelIndex& index)
{
    // An invalid index gives an empty variant, which toInt reads as 0 and so as the kind with that
    // value; check the index before asking.
    return static_cast<RowKind>(index.data(rowKindRole).toInt());
}

QString NotesSidebarItemModel::path(const QModelIndex& index) { return index.data(pathRole).toString(); }

std::optional<QUuid> NotesSidebarItemModel::headingId(const QModelIndex& index)
{
    const QVariant id = index.data(headingIdRole);
    if (!id.isValid())
        return std::nullopt;
    return id.toUuid();
}

bool NotesSidebarItemModel::isHeader(const QModelIndex& index)
{
    // rebuild puts nothing but headers at the top level, so having no parent is enough to tell
    // one.
    return index.isValid() && !index.parent().isValid();
}

QModelIndex NotesSidebarItemModel::indexForNote(const QString& path) const
{
    if (path.isEmpty())
        return {};
    // Looks through the nodes in order and returns the first match. The kind is compared too, so a
    // folder's path finds nothing.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& found = m_nodes[i];
        if (found.kind == RowKind::note && found.path == path)
            return createIndex(found.row, 0, static_cast<quintptr>(i));
    }
    return {};
}

// No id asks for the "Unsorted" header. The result is invalid while a search hides the header in
// question; a collapsed heading is still found.
QModelIndex NotesSidebarItemModel::headerIndex(const std::optional<QUuid>& headingId) const
{
    for (const int top : m_topLevel) {
        const Node& found = m_nodes[static_cast<size_t>(top)];
        const bool matches = headingId ? found.kind == RowKind::headingHeader && found.headingId == *headingId
                                       : found.kind == RowKind::unsortedHeader;
        if (matches)
            return createIndex(found.row, 0, static_cast<quintptr>(top));
    }
    return {};
}

QModelIndexList NotesSidebarItemModel::folderIndexes() const
{
    QModelIndexList folders;
    // Nodes are stored parent first, so an outer folder comes before those inside it.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].kind == RowKind::folder)
            folders.append(createIndex(m_nodes[i].row, 0, static_cast<quintptr>(i)));
    }
    return folders;
}

}
