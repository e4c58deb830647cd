/*
 * Converts the stored organisation to and from JSON and checks its headings. toJson and fromJson
 * deal with a document of its own, while appendMembers and fromObject leave out the braces and the
 * parsing, so a larger document can carry the same members. Reading does not call
 * hasValidHeadings, so whoever uses the result has to do that first.
 */
#include "notes/workspace/notes_sidebar_metadata.h"

#include "notes/workspace/organization_json.h"

#include <QSet>

namespace qm {

QByteArray NotesSidebarMetadata::toJson() const
{
    QByteArray out;
    out.append('{');
    appendMembers(out);
    out.append('}');
    return out;
}

bool NotesSidebarMetadata::hasValidHeadings() const
{
    QSet<QUuid> ids;
    QSet<QString> titles;
    for (const NoteHeading& heading : headings) {
        const QString title = heading.title.trimmed();
        // Titles are compared trimmed and without regard to case: after "Work", a heading named "
        // work " is refused.
        if (title.isEmpty() || ids.contains(heading.id) || titles.contains(NoteHeading::titleKey(title)))
            return false;
        ids.insert(heading.id);
        titles.insert(NoteHeading::titleKey(title));
    }
    return true;
}

void NotesSidebarMetadata::appendMembers(QByteArray& out) const
{
    // No comma goes before the first member or after the last, so a caller with fields of its own
    // adds the separator.
    out.append("\"headings\":");
    OrganizationJson::appendHeadings(out, headings);
    out.append(",\"noteAssignments\":");
    OrganizationJson::appendAssignments(out, noteAssignments);
    out.append(",\"noteOrder\":");
    OrganizationJson::appendStrings(out, noteOrder);
}

Result<NotesSidebarMetadata> NotesSidebarMetadata::fromJson(const QByteArray& bytes)
{
    const auto object = OrganizationJson::parseObject(bytes);
    if (!object)
        return object.error();
    return fromObject(*object);
}

Result<NotesSidebarMetadata> NotesSidebarMetadata::fromObject(const QJsonObject& object)
{
    auto headings = OrganizationJson::readHeadings(object);
    if (!headings)
        return headings.error();
    auto assignments = OrganizationJson::readAssignments(object);
    if (!assignments)
        return assignments.error();
    auto order = OrganizationJson::readOptionalStrings(object, QStringLiteral("noteOrder"));
    if (!order)
        return order.error();
    return NotesSidebarMetadata{std::move(headings.value()), std::move(assignments.value()), std::move(order.value())};
}

}
