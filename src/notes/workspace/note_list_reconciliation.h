#pragma once

#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_ordering.h"

#include <QList>
#include <QStringList>

namespace qm {

struct ReconciledNoteOrder {
    NoteOrdering::Assignments noteAssignments;
    QStringList noteOrder;
};

// What a rescan leaves of the organisation. After a complete scan, notes that
// are gone lose their heading and their place; after an incomplete one (a
// folder could not be read) every note keeps them. Assignments to headings
// that no longer exist go either way, and notes seen for the first time join
// the end of the order in `listedKeys`' order.
ReconciledNoteOrder reconcileWithScan(const QStringList& listedKeys, bool complete, const QList<NoteHeading>& headings,
                                      const NoteOrdering::Assignments& noteAssignments, const QStringList& noteOrder);

}
