/*
 * Turns the grouped notes, the headings and the search state into the sidebar's content. The
 * search text is trimmed once, and that one query filters the notes without a heading and then
 * each heading's group, in heading order. The empty-state texts read the query kept in the result,
 * so they agree with the lists computed beside it.
 */
#include "notes/sidebar/notes_sidebar_content.h"

namespace qm {

NotesSidebarContent NotesSidebarContent::compute(const Inputs& inputs)
{
    NotesSidebarContent content;
    content.query = NotesSidebarFilter::trimmedQuery(inputs.searchText);
    const QString& query = content.query;
    const Groups& groups = inputs.groups;
    if (const auto unsorted = groups.find(std::nullopt); unsorted != groups.end())
        content.unsortedNotes = NotesSidebarFilter::filteredNotes(unsorted->second, nullptr, query, inputs.searchResults);

    // Stands in for a heading without an entry in the groups; as both branches are then lvalues,
    // the reference below binds without copying a list.
    static const QList<NoteTreeItem> none;
    for (const NoteHeading& heading : inputs.headings) {
        const auto group = groups.find(heading.id);
        const QList<NoteTreeItem>& notes = group == groups.end() ? none : group->second;
        const bool keepsAll = query.isEmpty() || NotesSidebarFilter::contains(heading.title, query);
        QList<NoteTreeItem> shown = NotesSidebarFilter::filteredNotes(notes, &heading, query, inputs.searchResults);
        // A heading "Work" without notes stays for the query "wor", its title holding it, but goes
        // for "home".
        if (!keepsAll && shown.isEmpty())
            continue;
        content.sections.append({heading, std::move(shown), !notes.isEmpty()});
    }

    // With headings and no query the "Unsorted" header stays over an empty
    // group, so notes can still be dropped there.
    content.showsUnsorted = !content.unsortedNotes.isEmpty() || (query.isEmpty() && !inputs.headings.isEmpty());
    // Without a query each heading has a section, so this then needs both no headings and no
    // unsorted notes.
    content.showsEmptyState = content.unsortedNotes.isEmpty() && content.sections.isEmpty();
    return content;
}

QString NotesSidebarContent::emptyStateSymbol() const
{
    return query.isEmpty() ? QStringLiteral("note.text") : QStringLiteral("magnifyingglass");
}

QString NotesSidebarContent::emptyStateTitle() const
{
    return query.isEmpty() ? QStringLiteral("No Notes") : QStringLiteral("No Results");
}

QString NotesSidebarContent::emptyStateMessage() const
{
    if (query.isEmpty())
        return QStringLiteral("Create a note to get started.");
    return QStringLiteral("No notes contain \u201C") + query + QStringLiteral("\u201D.");
}

}
