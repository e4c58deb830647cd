/*
 * Writes and reads the JSON forms of headings, note assignments and string lists. The append
 * functions add to a byte array owned by the caller, who can build a larger object around them;
 * names, titles and ids all go through appendString, so they are escaped alike. For reading,
 * parseObject turns the bytes into an object, and each read function then takes one member from
 * it. A read gives either the complete value or an error, never the part read before a bad
 * element.
 */
#include "notes/workspace/organization_json.h"

#include "platform/json_fields.h"
#include "platform/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm {

namespace OrganizationJson {

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(const QString& text)
{
    // The shape is checked by hand because QUuid::fromString also takes other forms, such as one
    // in braces, and reports bad text only by a null UUID.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // These are the places of the dashes between groups of 8, 4, 4, 4 and 12 digits.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // True for a character that does not belong. isDigit also accepts digits of other scripts,
        // hence the limit to ASCII.
        if (dash ? c != u'-' : !(c.isDigit() && c.unicode() < 0x80) && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

void appendString(QByteArray& out, const QString& text)
{
    // The organisation's files write every "/" in a string as "\/".
    JsonWriter::appendString(out, text, {.escapesSlash = true});
}

void appendHeadings(QByteArray& out, const QList<NoteHeading>& headings)
{
    out.append('[');
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (i > 0)
            out.append(',');
        // The id comes first and the title second, with no spaces, so the same headings give the
        // same bytes each time.
        out.append("{\"id\":");
        appendString(out, uuidText(headings[i].id));
        out.append(",\"title\":");
        appendString(out, headings[i].title);
        out.append('}');
    }
    out.append(']');
}

void appendAssignments(QByteArray& out, const QMap<QString, QUuid>& assignments)
{
    out.append('{');
    bool first = true;
    // QMap runs in key order, so the output does not depend on the order in which notes were
    // assigned.
    for (auto it = assignments.constBegin(); it != assignments.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        appendString(out, it.key());
        out.append(':');
        appendString(out, uuidText(it.value()));
    }
    out.append('}');
}

void appendStrings(QByteArray& out, const QStringList& strings)
{
    out.append('[');
    for (qsizetype i = 0; i < strings.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendString(out, strings[i]);
    }
    out.append(']');
}

Error missingData() { return Error::system(QStringLiteral("The data couldn’t be read because it is missing.")); }

Error wrongFormat()
{
    return Error::system(QStringLiteral("The data couldn’t be read because it isn’t in the correct format."));
}

Result<QJsonObject> parseObject(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Valid JSON with something else at the top, such as an array, is refused too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return wrongFormat();
    return document.object();
}

Error readError(const JsonProblem& problem)
{
    return problem.kind == JsonProblem::Kind::missing ? missingData() : wrongFormat();
}

Result<QList<NoteHeading>> readHeadings(const QJsonObject& object)
{
    JsonFields fields(object);
    const std::optional<QJsonArray> array = fields.requiredArray(QStringLiteral("headings"));
    if (!array)
        return readError(*fields.problem());
    QList<NoteHeading> headings;
    // One bad element fails the whole list, so a damaged heading is not silently dropped.
    for (const QJsonValue element : *array) {
        if (!element.isObject())
            return wrongFormat();
        JsonFields heading(element.toObject());
        const std::optional<QJsonValue> idValue = heading.requiredValue(QStringLiteral("id"));
        const std::optional<QJsonValue> titleValue = heading.requiredValue(QStringLiteral("title"));
        const std::optional<QString> id = heading.string(idValue, QStringLiteral("id"));
        const std::optional<QString> title = heading.string(titleValue, QStringLiteral("title"));
        // Covers the four calls above, so id and title are dereferenced only when both were
        // present and were strings.
        if (!heading.ok())
            return readError(*heading.problem());
        const auto uuid = parseUuid(*id);
        if (!uuid)
            return wrongFormat();
        headings.append({*uuid, *title});
    }
    return headings;
}

Result<QMap<QString, QUuid>> readAssignments(const QJsonObject& object)
{
    JsonFields fields(object);
    const std::optional<QJsonObject> members = fields.requiredObject(QStringLiteral("noteAssignments"));
    if (!members)
        return readError(*fields.problem());
    QMap<QString, QUuid> assignments;
    for (auto it = members->constBegin(); it != members->constEnd(); ++it) {
        // Tested first because toString gives an empty string for other types and would hide the
        // wrong type.
        if (!it.value().isString())
            return wrongFormat();
        const auto uuid = parseUuid(it.value().toString());
        if (!uuid)
            return wrongFormat();
        assignments.insert(it.key(), *uuid);
    }
    return assignments;
}

Result<QStringList> readOptionalStrings(const QJsonObject& object, const QString& key)
{
    JsonFields fields(object);
    const std::optional<QJsonArray> array = fields.optionalArray(key);
    // The missing array alone does not tell an absent key from a wrong type; ok() does. An absent
    // one passes here and becomes an empty list below.
    if (!fields.ok())
        return readError(*fields.problem());
    QStringList strings;
    for (const QJsonValue element : array.value_or(QJsonArray())) {
        if (!element.isString())
            return wrongFormat();
        strings.append(element.toString());
    }
    return strings;
}

}

}
