/*
 * Narrows a note tree to the notes that pass a test. filteredNotes first settles the cases that
 * keep the whole list, then chooses between testing paths and testing names. Both tests run
 * through filterTree, which goes depth first and builds a new tree in the old order.
 */
#include "notes/sidebar/notes_sidebar_filter.h"

#include "notes/workspace/note_paths.h"

namespace qm {

namespace NotesSidebarFilter {

namespace {

template <typename Keep>
QList<NoteTreeItem> filterTree(const QList<NoteTreeItem>& items, const Keep& keep)
{
    QList<NoteTreeItem> kept;
    for (const NoteTreeItem& item : items) {
        if (!item.isDirectory) {
            if (keep(item))
                kept.append(item);
            continue;
        }
        QList<NoteTreeItem> children = filterTree(item.children, keep);
        // A folder that was empty from the start goes too, so an empty query must not come this
        // way: it matches each name, yet would drop such folders.
        if (!children.isEmpty())
            kept.append(NoteTreeItem{item.url, item.name, true, std::move(children)});
    }
    return kept;
}

}

QString trimmedQuery(const QString& text) { return text.trimmed(); }

bool contains(const QString& text, const QString& query) { return text.contains(query, Qt::CaseInsensitive); }

QList<NoteTreeItem> filterNotesByPaths(const QList<NoteTreeItem>& notes, const QSet<QString>& paths)
{
    return filterTree(notes, [&](const NoteTreeItem& note) { return paths.contains(NotePaths::key(note.url)); });
}

QList<NoteTreeItem> filterNotesByName(const QList<NoteTreeItem>& notes, const QString& query)
{
    return filterTree(notes, [&](const NoteTreeItem& note) { return contains(note.name, query); });
}

QList<NoteTreeItem> filteredNotes(const QList<NoteTreeItem>& notes, const NoteHeading* heading, const QString& query,
                                  const std::optional<NotesSidebarSearchResults>& results)
{
    if (query.isEmpty())
        return notes;
    if (heading && contains(heading->title, query))
        return notes;
    // The comparison is exact, letter case included: results for "Note" are not used for "note",
    // and names decide meanwhile.
    if (results && results->query == query)
        return filterNotesByPaths(notes, results->notePaths);
    return filterNotesByName(notes, query);
}

}

}
