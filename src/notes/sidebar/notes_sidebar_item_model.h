#pragma once

#include "notes/sidebar/notes_sidebar_content.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

class NotesSidebarSearch;
class NotesWorkspaceModel;

// The sidebar's rows: a header row per group ("Unsorted", then the shown
// headings) holding that group's notes as an outline of folders and notes.
// Rebuilt whole from the workspace and the search whenever either changes;
// a collapsed heading keeps its header and shows no rows.
class NotesSidebarItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class RowKind { unsortedHeader, headingHeader, folder, note };
    enum Role {
        rowKindRole = Qt::UserRole + 1, // RowKind as int
        pathRole,                       // a note's or folder's path as listed
        headingIdRole,                  // a heading header's QUuid
        hasNotesRole,                   // a heading header whose group has notes
        isCollapsedRole,                // a collapsed heading's header
        holdsSearchMatchRole,           // a folder holding a note the search matches
    };

    NotesSidebarItemModel(NotesWorkspaceModel& model, NotesSidebarSearch& search, QObject* parent = nullptr);

    const NotesSidebarContent& content() const { return m_content; }

    bool isCollapsed(const QUuid& headingId) const { return m_collapsedHeadingIDs.contains(headingId); }
    void toggleCollapsed(const QUuid& headingId);

    static RowKind rowKind(const QModelIndex& index);
    static QString path(const QModelIndex& index);
    // The heading a header row stands for; none for "Unsorted" and for other rows.
    static std::optional<QUuid> headingId(const QModelIndex& index);
    static bool isHeader(const QModelIndex& index);
    // The row of the note listed at `path`; invalid when it is not shown.
    QModelIndex indexForNote(const QString& path) const;
    // The header row of a group: none for "Unsorted".
    QModelIndex headerIndex(const std::optional<QUuid>& headingId) const;
    // Every folder row, in every group.
    QModelIndexList folderIndexes() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A note row drags as its file's URL.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    // `content()` was computed again; the rows are reset only when they differ.
    void contentChanged();

private:
    struct Node {
        RowKind kind = RowKind::note;
        QString path;
        QString name;
        QUuid headingId;
        bool hasNotes = false;
        bool isCollapsed = false;
        bool holdsSearchMatch = false;
        int parent = -1;
        int row = 0;
        std::vector<int> children;

        bool operator==(const Node&) const = default;
    };

    // Groups the notes again, then rebuilds; a search alone only rebuilds.
    void regroup();
    void rebuild();
    int addNode(RowKind kind, const QString& path, const QString& name, int parent);
    // `matchFolders`: the paths of the folders of this group holding a search match.
    void addTree(const QList<NoteTreeItem>& items, int parent, const QSet<QString>& matchFolders);
    // The folders of a group's shown notes that hold a note the search itself matches
    // (a heading whose title matches shows all its notes); none without a search.
    QSet<QString> foldersHoldingMatches(const QList<NoteTreeItem>& shown) const;
    const Node* node(const QModelIndex& index) const;
    const std::vector<int>& childrenOf(const QModelIndex& parent) const;

    NotesWorkspaceModel& m_model;
    NotesSidebarSearch& m_search;
    NotesSidebarContent::Groups m_groups;
    NotesSidebarContent m_content;
    QSet<QUuid> m_collapsedHeadingIDs;
    std::vector<Node> m_nodes;
    std::vector<int> m_topLevel;
};

}
