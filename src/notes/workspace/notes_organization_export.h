#pragma once

#include "notes/workspace/notes_organization_store.h"
#include "notes/workspace/notes_sidebar_metadata.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// The organisation of a notes folder as a document the user keeps and
// imports later, here or on another machine: the organisation with paths
// relative to its folder, and where that folder was below the home folder.
struct NotesOrganizationExport {
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    // "~" or "~/..." (homeRelativePath); none for a folder outside home.
    std::optional<QString> notesFolder;
    NotesSidebarMetadata organization;

    QByteArray toJson() const;
    static Result<NotesOrganizationExport> fromJson(const QByteArray& bytes);

    // The organisation for the notes folder `root`, after checking all of
    // it: the version, headings that are named and distinct, and paths to
    // notes inside `root` assigned to the document's own headings, each at
    // most once in the order. The paths are resolved by name only.
    Result<NotesOrganization> resolve(const QString& root) const;

    // `folder` in home-relative form under `home`; none when it is elsewhere.
    static std::optional<QString> homeRelativePath(const QString& home, const QString& folder);
};

}
