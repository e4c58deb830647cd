#pragma once

namespace qm {

// Publishes an observable model's state once, when the outermost of nested
// operations ends: Qt runs slots inside emit, so observers must only ever
// see a finished operation. A model derives from it, opens a Scope in each
// of its operations (and in its setters, so that a lone change still
// publishes), and says what to record before and what to emit after.
class Publisher {
public:
    class Scope {
    public:
        explicit Scope(Publisher& publisher) : m_publisher(publisher)
        {
            if (m_publisher.m_depth++ == 0)
                m_publisher.recordBeforeOperation();
        }
        ~Scope()
        {
            if (--m_publisher.m_depth == 0)
                m_publisher.publishChanges();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Publisher& m_publisher;
    };

    virtual ~Publisher() = default;

private:
    // The published state as the outermost operation begins.
    virtual void recordBeforeOperation() = 0;
    // Emits, once each, what the operation changed.
    virtual void publishChanges() = 0;

    int m_depth = 0;
};

}
