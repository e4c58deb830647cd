#include "notes/workspace/notes_sidebar_metadata.h"

#include "notes/workspace/organization_json.h"

namespace qm {

QByteArray NotesSidebarMetadata::toJson() const
{
    QByteArray out;
    out.append("{\"headings\":");
    OrganizationJson::appendHeadings(out, headings);
    out.append(",\"noteAssignments\":");
    OrganizationJson::appendAssignments(out, noteAssignments);
    out.append(",\"noteOrder\":");
    OrganizationJson::appendStrings(out, noteOrder);
    out.append('}');
    return out;
}

Result<NotesSidebarMetadata> NotesSidebarMetadata::fromJson(const QByteArray& bytes)
{
    const auto object = OrganizationJson::parseObject(bytes);
    if (!object)
        return object.error();
    auto headings = OrganizationJson::readHeadings(*object);
    if (!headings)
        return headings.error();
    auto assignments = OrganizationJson::readAssignments(*object);
    if (!assignments)
        return assignments.error();
    auto order = OrganizationJson::readOptionalStrings(*object, QStringLiteral("noteOrder"));
    if (!order)
        return order.error();
    return NotesSidebarMetadata{std::move(headings.value()), std::move(assignments.value()), std::move(order.value())};
}

}
