#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

// What is wrong with a JSON record: a required key without a value, a value
// of the wrong type, or something the format itself refuses.
struct JsonProblem {
    enum class Kind { missing, wrongType, invalid };
    Kind kind = Kind::invalid;
    QString key;
    // The type asked for ("a string"), or the whole text of an invalid one.
    QString detail;
};

// Typed reads of one JSON object's keys. A required key must be there with
// the right type; an optional one may be absent or null. Every read after
// the first problem still answers, and only the first problem is kept, so a
// record is read field by field and judged once at the end.
class JsonFields {
public:
    explicit JsonFields(QJsonObject object) : m_object(std::move(object)) { }

    std::optional<QString> requiredString(const QString& key) { return string(required(key), key); }
    std::optional<QString> optionalString(const QString& key) { return string(optional(key), key); }
    std::optional<bool> requiredBool(const QString& key) { return boolean(required(key), key); }
    std::optional<bool> optionalBool(const QString& key) { return boolean(optional(key), key); }
    std::optional<double> optionalNumber(const QString& key) { return number(optional(key), key); }
    // A number without a fraction, within int.
    std::optional<int> requiredInteger(const QString& key);
    std::optional<QJsonArray> requiredArray(const QString& key) { return array(required(key), key); }
    std::optional<QJsonArray> optionalArray(const QString& key) { return array(optional(key), key); }
    std::optional<QJsonObject> requiredObject(const QString& key);
    // The value of a required key of any type, its type read later with one
    // of the conversions below (a problem of presence comes first that way).
    std::optional<QJsonValue> requiredValue(const QString& key);
    std::optional<QString> string(const std::optional<QJsonValue>& value, const QString& key);
    std::optional<QJsonArray> array(const std::optional<QJsonValue>& value, const QString& key);

    // Records a problem of the format's own (kept only when it is the first).
    void fail(JsonProblem problem);
    bool ok() const { return !m_problem; }
    const std::optional<JsonProblem>& problem() const { return m_problem; }

private:
    std::optional<QJsonValue> required(const QString& key) { return requiredValue(key); }
    std::optional<QJsonValue> optional(const QString& key) const;
    std::optional<bool> boolean(const std::optional<QJsonValue>& value, const QString& key);
    std::optional<double> number(const std::optional<QJsonValue>& value, const QString& key);
    template <typename T>
    std::optional<T> typed(const std::optional<QJsonValue>& value, const QString& key, bool (QJsonValue::*is)() const,
                           T (*to)(const QJsonValue&), const char* expected);
    void wrongType(const QString& key, const char* expected);

    QJsonObject m_object;
    std::optional<JsonProblem> m_problem;
};

}
