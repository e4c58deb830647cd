/*
 * Fits the stored headings and order to what a scan listed, comparing keys as plain strings, so
 * the listed keys must have the same form as the stored ones.
 */
#include "notes/workspace/note_list_reconciliation.h"

#include <QSet>

namespace qm {

ReconciledNoteOrder reconcileWithScan(const QStringList& listedKeys, bool complete, const QList<NoteHeading>& headings,
                                      const NoteOrdering::Assignments& noteAssignments, const QStringList& noteOrder)
{
    const QSet<QString> listed(listedKeys.begin(), listedKeys.end());
    QSet<QUuid> headingIds;
    for (const NoteHeading& heading : headings)
        headingIds.insert(heading.id);

    ReconciledNoteOrder result;
    for (auto it = noteAssignments.constBegin(); it != noteAssignments.constEnd(); ++it) {
        if (headingIds.contains(it.value()) && (!complete || listed.contains(it.key())))
            result.noteAssignments.insert(it.key(), it.value());
    }
    // Filtering keeps the old sequence, so notes that stay do not move relative to each other.
    if (complete) {
        for (const QString& key : noteOrder) {
            if (listed.contains(key))
                result.noteOrder.append(key);
        }
    } else {
        result.noteOrder = noteOrder;
    }
    // Grows along with the loop below, so a new key listed twice is appended only once.
    QSet<QString> ordered(result.noteOrder.begin(), result.noteOrder.end());
    for (const QString& key : listedKeys) {
        if (!ordered.contains(key)) {
            ordered.insert(key);
            result.noteOrder.append(key);
        }
    }
    return result;
}

}
