#pragma once

#include "platform/result.h"
#include "notes/workspace/note_heading.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QUuid>

namespace qm {

// The stored organisation of a notes folder: headings, note to heading, and
// the custom order. Paths are relative to the folder in the file
// ".quillmere.json", absolute in the older settings record.
struct NotesSidebarMetadata {
    QList<NoteHeading> headings;
    QMap<QString, QUuid> noteAssignments;
    QStringList noteOrder;

    QByteArray toJson() const;
    static Result<NotesSidebarMetadata> fromJson(const QByteArray& bytes);

    // Every title has text once trimmed, and no two headings share an id or
    // a title (letter case aside).
    bool hasValidHeadings() const;

    // Its three members, for a document that holds them beside others.
    void appendMembers(QByteArray& out) const;
    static Result<NotesSidebarMetadata> fromObject(const QJsonObject& object);
};

}
