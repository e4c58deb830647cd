// The user's arrangement of the notes: headings, the notes under them and
// their custom order. Every change is saved whole at once and undone when
// the save fails, so what the sidebar shows is always what the file holds.
#include "notes/workspace/notes_workspace_model.h"

#include "notes/workspace/note_paths.h"


namespace qm {

namespace {

const QString kEnterHeadingName = QStringLiteral("Enter a heading name.");
const QString kHeadingExists = QStringLiteral("A heading with that name already exists.");

// Whether another heading than `except` already has the title, letter case ignored.
bool hasTitle(const QList<NoteHeading>& headings, const QString& title, const QUuid& except = QUuid())
{
    // The default `except` is a null UUID, which createUuid does not produce, so addHeading
    // compares against every heading it has made before.
    for (const NoteHeading& heading : headings) {
        if (heading.id != except && NoteHeading::isSameTitle(heading.title, title))
            return true;
    }
    return false;
}

// Gives -1 when the id is gone, which callers must test before using the result as an index.
qsizetype indexOfHeading(const QList<NoteHeading>& headings, const QUuid& id)
{
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (headings[i].id == id)
            return i;
    }
    return -1;
}

}

// The common path of the edits below: it waits for organisation work under way, applies the change
// and has it undone if the save fails. The change can be made again on newly read data, so it must
// read the members itself and not rely on indexes or copies taken earlier. It returns false to
// decline, after setting its own message where the user needs one.
void NotesWorkspaceModel::changeOrganizationOrReport(const QString& failurePrefix, const std::function<bool()>& change)
{
    PublishScope scope(*this);
    waitForOrganization();
    if (const Result<> saved = changeOrganization(change, OnFailedSave::undo); !saved)
        setErrorMessage(failurePrefix + saved.error().description);
}

// ---- Headings ----------------------------------------------------------------------
// The checks that depend on the organisation are part of the change, so
// that they hold again when it is made on what another program wrote.

void NotesWorkspaceModel::addHeading(const QString& name)
{
    PublishScope scope(*this);
    // Clears an earlier message first, so that one still set after the call belongs to this
    // attempt.
    setErrorMessage(QString());
    const QString title = name.trimmed();
    if (title.isEmpty())
        return setErrorMessage(kEnterHeadingName);

    // Made outside the change, so that the heading has the same id if the change is made a second
    // time.
    const QUuid id = QUuid::createUuid();
    changeOrganizationOrReport(QStringLiteral("Unable to save the note headings: "), [&] {
        if (hasTitle(m_headings, title)) {
            setErrorMessage(kHeadingExists);
            return false;
        }
        // Works on a copy and passes it to setHeadings, as the other edits do with their setters,
        // instead of altering the member in place.
        QList<NoteHeading> headings = m_headings;
        headings.append({id, title});
        setHeadings(std::move(headings));
        return true;
    });
}

void NotesWorkspaceModel::renameHeading(const QUuid& id, const QString& name)
{
    PublishScope scope(*this);
    setErrorMessage(QString());
    const QString title = name.trimmed();
    if (title.isEmpty())
        return setErrorMessage(kEnterHeadingName);

    changeOrganizationOrReport(QStringLiteral("Unable to save the renamed heading: "), [&] {
        // The heading itself is skipped, so a change of letter case only is a rename.
        if (hasTitle(m_headings, title, id)) {
            setErrorMessage(kHeadingExists);
            return false;
        }
        // Looked up inside the change, because the heading may be missing from what another
        // program wrote.
        const qsizetype index = indexOfHeading(m_headings, id);
        if (index < 0) {
            setErrorMessage(QStringLiteral("The heading no longer exists."));
            return false;
        }
        QList<NoteHeading> headings = m_headings;
        // Keeps the id and the position, so notes assigned to the heading stay under it.
        headings[index] = {id, title};
        setHeadings(std::move(headings));
        return true;
    });
}

void NotesWorkspaceModel::deleteHeading(const QUuid& id)
{
    // Saved also when no heading had the id.
    changeOrganizationOrReport(QStringLiteral("Unable to save the note headings: "), [&] {
        QList<NoteHeading> headings = m_headings;
        headings.removeIf([&id](const NoteHeading& heading) { return heading.id == id; });
        NoteOrdering::Assignments assignments = m_noteAssignments;
        // Assignments refer to headings by id. Those of the deleted heading go with it, which
        // leaves its notes without a heading.
        assignments.removeIf([&id](const NoteOrdering::Assignments::iterator& it) { return it.value() == id; });
        setHeadings(std::move(headings));
        setNoteAssignments(std::move(assignments));
        return true;
    });
}

// False for an unknown id and for a target outside the list. With three headings, the last one
// (index 2) cannot move by 1, since 3 is not below 3, but can move by -1 to index 1.
bool NotesWorkspaceModel::canMoveHeading(const QUuid& id, int offset) const
{
    const qsizetype index = indexOfHeading(m_headings, id);
    return index >= 0 && index + offset >= 0 && index + offset < m_headings.size();
}

void NotesWorkspaceModel::moveHeading(const QUuid& id, int offset)
{
    changeOrganizationOrReport(QStringLiteral("Unable to save the heading order: "), [&] {
        // Asked again here because the list may differ from the one the caller saw. A refusal
        // leaves the order alone and sets no message.
        if (!canMoveHeading(id, offset))
            return false;
        const qsizetype index = indexOfHeading(m_headings, id);
        QList<NoteHeading> headings = m_headings;
        // An exchange, not a shift: in [A, B, C], moving A by 2 gives [C, B, A].
        headings.swapItemsAt(index, index + offset);
        setHeadings(std::move(headings));
        return true;
    });
}

// ---- Notes -------------------------------------------------------------------------

std::optional<QStringList> NotesWorkspaceModel::notePathsInGroup(const QString& path) const
{
    // A note moves only among its siblings under the same heading. One without an assignment gets
    // the empty filter, which stands for no heading, as in assignNote. Callers search the result
    // by key, not by path.
    const QString key = NotePaths::key(path);
    const auto assigned = m_noteAssignments.constFind(key);
    const NoteOrdering::HeadingFilter heading =
        assigned == m_noteAssignments.constEnd() ? NoteOrdering::HeadingFilter() : *assigned;
    return NoteOrdering::siblingNotePaths(key, NoteOrdering::noteTreeItems(m_notes, heading, m_noteAssignments));
}

bool NotesWorkspaceModel::canMoveNote(const QString& path, int offset) const
{
    const std::optional<QStringList> group = notePathsInGroup(path);
    if (!group)
        return false;
    const qsizetype index = group->indexOf(NotePaths::key(path));
    return index >= 0 && index + offset >= 0 && index + offset < group->size();
}

void NotesWorkspaceModel::moveNote(const QString& path, int offset)
{
    changeOrganizationOrReport(QStringLiteral("Unable to save the note order: "), [&] {
        if (!canMoveNote(path, offset))
            return false;
        const QString key = NotePaths::key(path);
        // The optional can be dereferenced because canMoveNote has just found the group in the
        // same data; it also showed that index plus offset is inside it.
        const QStringList group = *notePathsInGroup(path);
        const QString neighbour = group[group.indexOf(key) + offset];

        // Every listed note gets a place first, so the exchange moves only these two.
        QStringList order = m_noteOrder;
        // With an order of [b] and the notes a, b and c listed, this gives [b, a, c]. Keys already
        // present are passed over, so none appears twice.
        for (const QString& note : flattenNoteURLs(m_notes)) {
            const QString noteKey = NotePaths::key(note);
            if (!order.contains(noteKey))
                order.append(noteKey);
        }
        const qsizetype from = order.indexOf(key);
        const qsizetype to = order.indexOf(neighbour);
        // Stops before swapItemsAt, which must not be given -1.
        if (from < 0 || to < 0)
            return false;
        // Neighbours in a group can be apart in the full order. In [a, x, b], with x under another
        // heading, moving a down by 1 gives [b, x, a], and x keeps its place.
        order.swapItemsAt(from, to);
        setNoteOrder(std::move(order));
        // Must follow setNoteOrder, because it sorts by the m_noteOrder just set.
        setNotes(NoteOrdering::sortNotes(m_notes, m_noteOrder));
        return true;
    });
}

void NotesWorkspaceModel::assignNote(const QString& path, const NoteOrdering::HeadingFilter& heading)
{
    const QString key = NotePaths::key(path);
    // Saved also when nothing changes. The sidebar groups as it draws.
    changeOrganizationOrReport(QStringLiteral("Unable to save the note organization: "), [&] {
        if (!isListedNote(key)) {
            setErrorMessage(QStringLiteral("The selected note is not in the Notes folder."));
            return false;
        }
        // An empty filter skips this check, since it takes the note out of its heading.
        if (heading && indexOfHeading(m_headings, *heading) < 0) {
            setErrorMessage(QStringLiteral("The selected heading no longer exists."));
            return false;
        }
        NoteOrdering::Assignments assignments = m_noteAssignments;
        // The map holds one heading for each note, so insert replaces an earlier assignment.
        if (heading)
            assignments.insert(key, *heading);
        else
            assignments.remove(key);
        setNoteAssignments(std::move(assignments));
        return true;
    });
}

}
