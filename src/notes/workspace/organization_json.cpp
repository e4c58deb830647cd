#include "notes/workspace/organization_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm {

namespace OrganizationJson {

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !(c.isDigit() && c.unicode() < 0x80) && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

void appendString(QByteArray& out, const QString& text)
{
    out.append('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'"': out.append("\\\""); break;
        case u'\\': out.append("\\\\"); break;
        case u'/': out.append("\\/"); break;
        case u'\b': out.append("\\b"); break;
        case u'\f': out.append("\\f"); break;
        case u'\n': out.append("\\n"); break;
        case u'\r': out.append("\\r"); break;
        case u'\t': out.append("\\t"); break;
        default:
            if (unit < 0x20) {
                out.append(QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0')).toLatin1());
            } else if (unit < 0x80) {
                out.append(static_cast<char>(unit));
            } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out.append(text.mid(i, 2).toUtf8());
                ++i;
            } else if (QChar::isSurrogate(unit)) {
                out.append(QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0')).toLatin1());
            } else {
                out.append(QString(QChar(unit)).toUtf8());
            }
        }
    }
    out.append('"');
}

void appendHeadings(QByteArray& out, const QList<NoteHeading>& headings)
{
    out.append('[');
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (i > 0)
            out.append(',');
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
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return wrongFormat();
    return document.object();
}

Result<QList<NoteHeading>> readHeadings(const QJsonObject& object)
{
    const auto value = object.constFind(QStringLiteral("headings"));
    if (value == object.constEnd() || value->isNull())
        return missingData();
    if (!value->isArray())
        return wrongFormat();
    QList<NoteHeading> headings;
    for (const QJsonValue element : value->toArray()) {
        if (!element.isObject())
            return wrongFormat();
        const QJsonObject heading = element.toObject();
        const QJsonValue id = heading.value(QStringLiteral("id"));
        const QJsonValue title = heading.value(QStringLiteral("title"));
        if (id.isUndefined() || id.isNull() || title.isUndefined() || title.isNull())
            return missingData();
        if (!id.isString() || !title.isString())
            return wrongFormat();
        const auto uuid = parseUuid(id.toString());
        if (!uuid)
            return wrongFormat();
        headings.append({*uuid, title.toString()});
    }
    return headings;
}

Result<QMap<QString, QUuid>> readAssignments(const QJsonObject& object)
{
    const auto value = object.constFind(QStringLiteral("noteAssignments"));
    if (value == object.constEnd() || value->isNull())
        return missingData();
    if (!value->isObject())
        return wrongFormat();
    QMap<QString, QUuid> assignments;
    const QJsonObject members = value->toObject();
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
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
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return QStringList();
    if (!value.isArray())
        return wrongFormat();
    QStringList strings;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return wrongFormat();
        strings.append(element.toString());
    }
    return strings;
}

}

}
