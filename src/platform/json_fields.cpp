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
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QString> JsonFields::string(const std::optional<QJsonValue>& value, const QString& key)
{
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        wrongType(key, "a string");
        return std::nullopt;
    }
    return value->toString();
}

std::optional<bool> JsonFields::boolean(const std::optional<QJsonValue>& value, const QString& key)
{
    if (!value)
        return std::nullopt;
    if (!value->isBool()) {
        wrongType(key, "a boolean");
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<double> JsonFields::number(const std::optional<QJsonValue>& value, const QString& key)
{
    if (!value)
        return std::nullopt;
    if (!value->isDouble()) {
        wrongType(key, "a number");
        return std::nullopt;
    }
    return value->toDouble();
}

std::optional<QJsonArray> JsonFields::array(const std::optional<QJsonValue>& value, const QString& key)
{
    if (!value)
        return std::nullopt;
    if (!value->isArray()) {
        wrongType(key, "an array");
        return std::nullopt;
    }
    return value->toArray();
}

std::optional<int> JsonFields::requiredInteger(const QString& key)
{
    const std::optional<double> n = number(required(key), key);
    if (!n)
        return std::nullopt;
    if (std::trunc(*n) != *n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        wrongType(key, "an integer");
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::optional<QJsonObject> JsonFields::requiredObject(const QString& key)
{
    const std::optional<QJsonValue> value = required(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        wrongType(key, "an object");
        return std::nullopt;
    }
    return value->toObject();
}

void JsonFields::fail(JsonProblem problem)
{
    if (!m_problem)
        m_problem = std::move(problem);
}

void JsonFields::wrongType(const QString& key, const char* expected)
{
    fail({JsonProblem::Kind::wrongType, key, QLatin1String(expected)});
}

}
