/*
 * A read goes through two steps: a lookup that tells an absent key from a present one, then a
 * conversion that checks the JSON type. Both report problems to one place that keeps the earliest,
 * and a failure in either gives nullopt. An empty value passes through the conversion in silence,
 * so a missing key stays reported as missing, not as a wrong type.
 */
#include "platform/json_fields.h"

#include <cmath>
#include <limits>

namespace qm {

std::optional<QJsonValue> JsonFields::requiredValue(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        fail({JsonProblem::Kind::missing, key, QString()});
        return std::nullopt;
    }
    return value;
}

std::optional<QJsonValue> JsonFields::optional(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    // A JSON null counts as absent and records nothing here; a value of the wrong type is still
    // recorded by the conversion that follows.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

template <typename T>
std::optional<T> JsonFields::typed(const std::optional<QJsonValue>& value, const QString& key,
                                   bool (QJsonValue::*is)() const, T (*to)(const QJsonValue&), const char* expected)
{
    if (!value)
        return std::nullopt;
    if (!((*value).*is)()) {
        wrongType(key, expected);
        return std::nullopt;
    }
    return to(*value);
}

std::optional<QString> JsonFields::string(const std::optional<QJsonValue>& value, const QString& key)
{
    return typed<QString>(value, key, &QJsonValue::isString, [](const QJsonValue& v) { return v.toString(); }, "a string");
}

std::optional<bool> JsonFields::boolean(const std::optional<QJsonValue>& value, const QString& key)
{
    return typed<bool>(value, key, &QJsonValue::isBool, [](const QJsonValue& v) { return v.toBool(); }, "a boolean");
}

std::optional<double> JsonFields::number(const std::optional<QJsonValue>& value, const QString& key)
{
    return typed<double>(value, key, &QJsonValue::isDouble, [](const QJsonValue& v) { return v.toDouble(); }, "a number");
}

std::optional<QJsonArray> JsonFields::array(const std::optional<QJsonValue>& value, const QString& key)
{
    return typed<QJsonArray>(value, key, &QJsonValue::isArray, [](const QJsonValue& v) { return v.toArray(); },
                             "an array");
}

std::optional<int> JsonFields::requiredInteger(const QString& key)
{
    const std::optional<double> n = number(required(key), key);
    if (!n)
        return std::nullopt;
    // The range is tested before the cast, as converting a double outside int is undefined. 3.0
    // passes and gives 3; 3.5 and 3000000000 are recorded as a wrong type.
    if (std::trunc(*n) != *n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        wrongType(key, "an integer");
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<QJsonObject> JsonFields::requiredObject(const QString& key)
{
    return typed<QJsonObject>(required(key), key, &QJsonValue::isObject,
                              [](const QJsonValue& v) { return v.toObject(); }, "an object");
}

void JsonFields::fail(JsonProblem problem)
{
    // Later problems are dropped, so the order in which a caller reads the fields decides which
    // one is reported.
    if (!m_problem)
        m_problem = std::move(problem);
}

void JsonFields::wrongType(const QString& key, const char* expected)
{
    fail({JsonProblem::Kind::wrongType, key, QLatin1String(expected)});
}

}
