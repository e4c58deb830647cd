#pragma once

#include "notes/workspace/note_heading.h"
#include "platform/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

namespace qm {

struct JsonProblem;

// The JSON pieces shared by the organisation file and the organisation
// export: headings, assignments, order. Written as UTF-8, compact (no spaces
// or line breaks), with every "/" in a string written "\/"; read strictly
// (missing keys, wrong types and malformed UUIDs fail the whole record), in
// any key order and with any white space.
namespace OrganizationJson {

// Upper-case 36-character form.
QString uuidText(const QUuid& id);
// Only the 36-character form, in either letter case.
std::optional<QUuid> parseUuid(const QString& text);

void appendString(QByteArray& out, const QString& text);
void appendHeadings(QByteArray& out, const QList<NoteHeading>& headings);
void appendAssignments(QByteArray& out, const QMap<QString, QUuid>& assignments);
void appendStrings(QByteArray& out, const QStringList& strings);

// The top-level object of a JSON document.
Result<QJsonObject> parseObject(const QByteArray& bytes);
Result<QList<NoteHeading>> readHeadings(const QJsonObject& object);
Result<QMap<QString, QUuid>> readAssignments(const QJsonObject& object);
// Absent or null reads as empty.
Result<QStringList> readOptionalStrings(const QJsonObject& object, const QString& key);

Error missingData();
Error wrongFormat();
// A key without a value is missing data; anything else is the wrong format.
Error readError(const JsonProblem& problem);

}

}
