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
    for (const NoteHeading& heading : headings) {
        if (heading.id != except && NoteHeading::isSameTitle(heading.title, title))
            return true;
    }
    return false;
}

qsizetype indexOfHeading(const QList<NoteHeading>& headings, const QUuid& id)
{
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (headings[i].id == id)
            return i;
    }
    return -1;
}

}

Result<> NotesWorkspaceModel::saveOrRestore(const std::function<void()>& restore)
{
    Result<> saved = saveSidebarMetadata();
    if (!saved)
        restore();
    return saved;
}

void NotesWorkspaceModel::saveOrRollBack(const QString& failurePrefix, const std::function<void()>& restore)
{
    if (const Result<> saved = saveOrRestore(restore); !saved)
        setErrorMessage(failurePrefix + saved.error().description);
}

// ---- Headings ----------------------------------------------------------------------

void NotesWorkspaceModel::addHeading(const QString& name)
{
    setErrorMessage(QString());
    const QString title = name.trimmed();
    if (title.isEmpty())
        return setErrorMessage(kEnterHeadingName);
    if (hasTitle(m_headings, title))
        return setErrorMessage(kHeadingExists);

    const QUuid id = QUuid::createUuid();
    QList<NoteHeading> headings = m_headings;
    headings.append({id, title});
    setHeadings(std::move(headings));
    saveOrRollBack(QStringLiteral("Unable to save the note headings: "), [this, id] {
        QList<NoteHeading> headings = m_headings;
        headings.removeIf([&id](const NoteHeading& heading) { return heading.id == id; });
        setHeadings(std::move(headings));
    });
}

void NotesWorkspaceModel::renameHeading(const QUuid& id, const QString& name)
{
    setErrorMessage(QString());
    const QString title = name.trimmed();
    if (title.isEmpty())
        return setErrorMessage(kEnterHeadingName);
    // The heading itself is skipped, so a change of letter case only is a rename.
    if (hasTitle(m_headings, title, id))
        return setErrorMessage(kHeadingExists);
    const qsizetype index = indexOfHeading(m_headings, id);
    if (index < 0)
        return setErrorMessage(QStringLiteral("The heading no longer exists."));

    const NoteHeading old = m_headings[index];
    QList<NoteHeading> headings = m_headings;
    headings[index] = {id, title};
    setHeadings(std::move(headings));
    saveOrRollBack(QStringLiteral("Unable to save the renamed heading: "), [this, index, old] {
        QList<NoteHeading> headings = m_headings;
        headings[index] = old;
        setHeadings(std::move(headings));
    });
}

void NotesWorkspaceModel::deleteHeading(const QUuid& id)
{
    const QList<NoteHeading> oldHeadings = m_headings;
    const NoteOrdering::Assignments oldAssignments = m_noteAssignments;
    QList<NoteHeading> headings = m_headings;
    headings.removeIf([&id](const NoteHeading& heading) { return heading.id == id; });
    NoteOrdering::Assignments assignments = m_noteAssignments;
    assignments.removeIf([&id](const NoteOrdering::Assignments::iterator& it) { return it.value() == id; });
    setHeadings(std::move(headings));
    setNoteAssignments(std::move(assignments));
    // Saved also when no heading had the id.
    saveOrRollBack(QStringLiteral("Unable to save the note headings: "), [&] {
        setHeadings(oldHeadings);
        setNoteAssignments(oldAssignments);
    });
}

bool NotesWorkspaceModel::canMoveHeading(const QUuid& id, int offset) const
{
    const qsizetype index = indexOfHeading(m_headings, id);
    return index >= 0 && index + offset >= 0 && index + offset < m_headings.size();
}

void NotesWorkspaceModel::moveHeading(const QUuid& id, int offset)
{
    if (!canMoveHeading(id, offset))
        return;
    const qsizetype index = indexOfHeading(m_headings, id);
    const QList<NoteHeading> old = m_headings;
    QList<NoteHeading> headings = m_headings;
    headings.swapItemsAt(index, index + offset);
    setHeadings(std::move(headings));
    saveOrRollBack(QStringLiteral("Unable to save the heading order: "), [&] { setHeadings(old); });
}

// ---- Notes -------------------------------------------------------------------------

std::optional<QStringList> NotesWorkspaceModel::notePathsInGroup(const QString& path) const
{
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
    if (!canMoveNote(path, offset))
        return;
    const QString key = NotePaths::key(path);
    const QStringList group = *notePathsInGroup(path);
    const QString neighbour = group[group.indexOf(key) + offset];

    // Every listed note gets a place first, so the exchange moves only these two.
    QStringList order = m_noteOrder;
    for (const QString& note : flattenNoteURLs(m_notes)) {
        const QString noteKey = NotePaths::key(note);
        if (!order.contains(noteKey))
            order.append(noteKey);
    }
    const qsizetype from = order.indexOf(key);
    const qsizetype to = order.indexOf(neighbour);
    if (from < 0 || to < 0)
        return;
    order.swapItemsAt(from, to);

    const QStringList old = m_noteOrder;
    setNoteOrder(std::move(order));
    setNotes(NoteOrdering::sortNotes(m_notes, m_noteOrder));
    saveOrRollBack(QStringLiteral("Unable to save the note order: "), [&] {
        setNoteOrder(old);
        setNotes(NoteOrdering::sortNotes(m_notes, m_noteOrder));
    });
}

void NotesWorkspaceModel::assignNote(const QString& path, const NoteOrdering::HeadingFilter& heading)
{
    const QString key = NotePaths::key(path);
    if (!isListedNote(key))
        return setErrorMessage(QStringLiteral("The selected note is not in the Notes folder."));
    if (heading && indexOfHeading(m_headings, *heading) < 0)
        return setErrorMessage(QStringLiteral("The selected heading no longer exists."));

    const auto oldEntry = m_noteAssignments.constFind(key);
    const NoteOrdering::HeadingFilter old =
        oldEntry == m_noteAssignments.constEnd() ? NoteOrdering::HeadingFilter() : *oldEntry;
    const auto assign = [this, &key](const NoteOrdering::HeadingFilter& value) {
        NoteOrdering::Assignments assignments = m_noteAssignments;
        if (value)
            assignments.insert(key, *value);
        else
            assignments.remove(key);
        setNoteAssignments(std::move(assignments));
    };
    // Saved also when nothing changes. The sidebar groups as it draws.
    assign(heading);
    saveOrRollBack(QStringLiteral("Unable to save the note organization: "), [&] { assign(old); });
}

}
