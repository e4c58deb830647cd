#pragma once

#include "notes/workspace/note_tree_item.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

#include <map>
#include <optional>

namespace qm {

// The orders of a notes tree and its cuts by heading. Pure functions of the
// tree and of the organisation they are given.
namespace NoteOrdering {

// Note key to heading id; a note without an entry is unsorted.
using Assignments = QHash<QString, QUuid>;
// A heading filter: a heading id, or none for the unsorted notes.
using HeadingFilter = std::optional<QUuid>;

// The file manager's name order: the user's locale, letter case ignored,
// digit runs by value. Negative, zero or positive like strcmp.
int compareNames(const QString& a, const QString& b);

// Folders first, then by name; ties keep their order.
void sortByScanOrder(QList<NoteTreeItem>& items);

// The tree sorted at every level by the custom order: folders first by name,
// then notes by their first position in `noteOrder`, by name where either has
// none. Stable, and safe although that rule is not a consistent ordering.
QList<NoteTreeItem> sortNotes(const QList<NoteTreeItem>& tree, const QStringList& noteOrder);
QList<NoteTreeItem> applyNoteOrder(const QList<NoteTreeItem>& tree, const QHash<QString, int>& indices);

// The tree split by heading; a folder appears under every heading it holds
// notes of, with only those notes.
std::map<HeadingFilter, QList<NoteTreeItem>> notesByHeading(const QList<NoteTreeItem>& tree,
                                                            const Assignments& assignments);
QList<NoteTreeItem> noteTreeItems(const QList<NoteTreeItem>& tree, const HeadingFilter& filter,
                                  const Assignments& assignments);
std::optional<NoteTreeItem> noteTreeItem(const NoteTreeItem& item, const HeadingFilter& filter,
                                         const Assignments& assignments);

// The keys of the notes at the level holding `key`, in order; none when no
// level holds it.
std::optional<QStringList> siblingNotePaths(const QString& key, const QList<NoteTreeItem>& tree);

}

}
