#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace qm {

// A failed workspace operation: where it came from and the text the user sees.
// System errors carry an empty domain and the system's description.
struct NoteError {
    QString domain;
    int code = 0;
    QString description;

    static NoteError system(const QString& description) { return {QString(), 0, description}; }
    bool is(const QString& errorDomain, int errorCode) const
    {
        return domain == errorDomain && code == errorCode;
    }
    bool operator==(const NoteError&) const = default;
};

// The value of an operation that may fail, or its error.
template <typename T>
class NoteOutcome {
public:
    NoteOutcome(T value) : m_state(std::move(value)) { }
    NoteOutcome(NoteError error) : m_state(std::move(error)) { }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(m_state); }
    T& value() { return std::get<T>(m_state); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const NoteError& error() const { return std::get<NoteError>(m_state); }

private:
    std::variant<T, NoteError> m_state;
};

// Result of an operation without a value: none on success.
using NoteFailure = std::optional<NoteError>;

}
