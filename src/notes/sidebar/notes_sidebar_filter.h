#pragma once

#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_tree_item.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qm {

// The last content search applied: the trimmed query it ran for and the keys
// of the notes whose name or text holds it.
struct NotesSidebarSearchResults {
    QString query;
    QSet<QString> notePaths;

    bool operator==(const NotesSidebarSearchResults&) const = default;
};

// How the sidebar narrows a note tree to a search text. A folder stays only
// while something below it stays; its own name never matches.
namespace NotesSidebarFilter {

// The search text without white space or line breaks at either end.
QString trimmedQuery(const QString& text);
// Whether `text` holds `query`, letter case ignored.
bool contains(const QString& text, const QString& query);

QList<NoteTreeItem> filterNotesByPaths(const QList<NoteTreeItem>& notes, const QSet<QString>& paths);
QList<NoteTreeItem> filterNotesByName(const QList<NoteTreeItem>& notes, const QString& query);

// A group's notes as the sidebar shows them for `query` (trimmed): all of
// them for an empty query or a heading whose title holds it; else the
// content search's matches once they are for this query, and until then the
// notes whose name holds it.
QList<NoteTreeItem> filteredNotes(const QList<NoteTreeItem>& notes, const NoteHeading* heading, const QString& query,
                                  const std::optional<NotesSidebarSearchResults>& results);

}

}
