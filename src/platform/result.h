#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace qm {

// Why an operation failed: the text a user may see, and where it came from
// (a domain and a code) for callers that must tell failures apart. System
// errors carry an empty domain, the errno value as their code when there is
// one, and the system's description.
struct Error {
    QString domain;
    int code = 0;
    QString description;

    static Error system(const QString& description) { return {QString(), 0, description}; }
    // The system's description of an errno value.
    static Error fromErrno(int errnoValue);
    bool is(const QString& errorDomain, int errorCode) const
    {
        return domain == errorDomain && code == errorCode;
    }
    bool isErrno(int errnoValue) const { return is(QString(), errnoValue); }
    bool operator==(const Error&) const = default;
};

// The system's description of an errno value, as strerror words it.
QString systemErrorText(int errnoValue);

// The value of an operation that may fail, or its error.
template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) { }
    Result(Error error) : m_state(std::move(error)) { }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(m_state); }
    T& value() { return std::get<T>(m_state); }
    const T& operator*() const { return value(); }
    T& operator*() { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<Error>(m_state); }
    // The value, or none when the operation failed.
    std::optional<T> toOptional() const { return ok() ? std::optional<T>(value()) : std::nullopt; }

private:
    std::variant<T, Error> m_state;
};

// Success, or the error of an operation without a value.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) { }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

}
