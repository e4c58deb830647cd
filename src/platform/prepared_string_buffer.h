#pragma once

#include <QFuture>
#include <QString>

namespace qm {

// A string buffer whose memory a worker has already written to, so that
// filling it does not make the caller wait while the system hands out fresh
// pages one by one: for a long text that wait costs many times the copy.
class PreparedStringBuffer {
public:
    // Starts making a buffer of `capacity` units ready, unless one is
    // already made or on its way.
    void prepare(qsizetype capacity);
    // The ready buffer, `size` units long (their content undefined), when
    // one is ready and large enough; a null string otherwise. Never waits.
    QString take(qsizetype size);
    void reset() { m_buffer = {}; }

private:
    QFuture<QString> m_buffer;
};

}
