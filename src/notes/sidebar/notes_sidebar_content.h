#pragma once

#include "notes/sidebar/notes_sidebar_filter.h"
#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_ordering.h"
#include "notes/workspace/note_tree_item.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace qm {

// One heading's group as the sidebar shows it.
struct NotesSidebarHeadingSection {
    NoteHeading heading;
    QList<NoteTreeItem> notes; // the group after the search filter
    bool hasNotes = false;     // the group had notes before filtering: the header offers to collapse it
};

// What the sidebar shows for the workspace's notes and organisation and a
// search text: the "Unsorted" group, one section per heading that stays, and
// whether the empty state stands in for the list.
struct NotesSidebarContent {
    // The notes tree split by heading (NoteOrdering::notesByHeading).
    using Groups = std::map<NoteOrdering::HeadingFilter, QList<NoteTreeItem>>;
    struct Inputs {
        const Groups& groups;
        const QList<NoteHeading>& headings;
        const QString& searchText;
        const std::optional<NotesSidebarSearchResults>& searchResults;
    };

    QString query; // the trimmed search text
    bool showsUnsorted = false;
    QList<NoteTreeItem> unsortedNotes;
    QList<NotesSidebarHeadingSection> sections;
    bool showsEmptyState = false;

    static NotesSidebarContent compute(const Inputs& inputs);

    // The empty state's texts: without a query it invites a first note.
    bool emptyStateOffersNewNote() const { return query.isEmpty(); }
    QString emptyStateSymbol() const;
    QString emptyStateTitle() const;
    QString emptyStateMessage() const;
};

}
