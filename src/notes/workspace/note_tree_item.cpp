/*
 * Walks a notes tree depth first to collect the notes' paths or find the first, returning urls as
 * stored, not as NotePaths keys.
 */
#include "notes/workspace/note_tree_item.h"

namespace qm {

namespace {
void appendNoteURLs(const QList<NoteTreeItem>& items, QStringList& urls)
{
    for (const NoteTreeItem& item : items) {
        if (item.isDirectory)
            appendNoteURLs(item.children, urls);
        else
            urls.append(item.url);
    }
}
}

QStringList flattenNoteURLs(const QList<NoteTreeItem>& items)
{
    QStringList urls;
    appendNoteURLs(items, urls);
    return urls;
}

std::optional<QString> firstNoteURL(const QList<NoteTreeItem>& items)
{
    for (const NoteTreeItem& item : items) {
        if (!item.isDirectory)
            return item.url;
        // A folder with no note at any depth gives none, and the search goes on with the next
        // item.
        if (auto found = firstNoteURL(item.children))
            return found;
    }
    return std::nullopt;
}

}
