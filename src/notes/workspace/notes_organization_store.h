#pragma once

#include "notes/workspace/note_heading.h"
#include "notes/workspace/note_ordering.h"
#include "platform/file_timestamp.h"
#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

inline const QString errorDomain = QStringLiteral("NotesOrganizationStore");
enum ErrorCode { changedByAnotherProgram = 1, linkLeavesFolder = 2 };

// The file as it was last read or written: its date, none when there was no
// file. A write checks it first, as notes are checked, so that a change
// another program made meanwhile is never overwritten unseen.
using FileVersion = std::optional<FileTimestamp>;

QString path(const QString& root);
// The settings key of the older record of the folder, with absolute paths.
QString legacyMetadataKey(const QString& root);

// The organisation with its paths relative to `root`, as the file and the
// export keep it; fails on a path that is no note under `root`.
Result<NotesSidebarMetadata> relativeRecord(const QString& root, const NotesOrganization& organization);

// Fails with changedByAnotherProgram when the file is there and no longer `version`,
// and with linkLeavesFolder when it is a link to a file outside `root`;
// `version` then holds the file as written.
Result<> write(const QString& root, const NotesOrganization& organization, FileVersion& version);

// The folder's file, refused whole when its headings are not valid (blank or
// repeated titles, repeated ids); without one, the older settings record
// taken over (the file written, the record removed); empty when there is
// neither. `version` is what a later write expects.
Result<NotesOrganization> read(const QString& root, SettingsStore& settings, FileVersion& version);

// Only the folder's file, without the settings: safe on another thread.
Result<NotesOrganization> readFile(const QString& root, FileVersion& version);
// A larger file is read on another thread, so the window stays responsive.
inline constexpr qsizetype largestFileReadAtOnce = 1 << 20;

}

}
