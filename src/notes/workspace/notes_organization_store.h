#pragma once

#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_ordering.h"
#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

class SettingsStore;
struct NotesSidebarMetadata;

// The organisation of a notes folder as the workspace holds it: headings,
// note key to heading, and the custom order of note keys.
struct NotesOrganization {
    QList<NoteHeading> headings;
    NoteOrdering::Assignments noteAssignments;
    QStringList noteOrder;
};

// ".quillmere.json" at the top of the notes folder, with paths relative to
// the folder, and the older settings record it replaces.
namespace NotesOrganizationStore {

inline const QString fileName = QStringLiteral(".quillmere.json");
inline const QString legacyMetadataKeyPrefix = QStringLiteral("notes.sidebar.metadata.");

QString path(const QString& root);
// The settings key of the older record of the folder, with absolute paths.
QString legacyMetadataKey(const QString& root);

// The organisation with its paths relative to `root`, as the file and the
// export keep it; fails on a path that is no note under `root`.
Result<NotesSidebarMetadata> relativeRecord(const QString& root, const NotesOrganization& organization);

Result<> write(const QString& root, const NotesOrganization& organization);

// The folder's file; without one, the older settings record taken over (the
// file written, the record removed); empty when there is neither.
Result<NotesOrganization> read(const QString& root, SettingsStore& settings);

}

}
