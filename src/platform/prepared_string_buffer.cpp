#include "platform/prepared_string_buffer.h"

#include <QtConcurrent>

namespace qm {

void PreparedStringBuffer::prepare(qsizetype capacity)
{
    if (m_buffer.isValid())
        return;
    // Filled so that every page is written, hence in place, before it is handed over.
    m_buffer = QtConcurrent::run([capacity] { return QString(capacity, QChar()); });
}

QString PreparedStringBuffer::take(qsizetype size)
{
    if (!m_buffer.isValid() || !m_buffer.isFinished())
        return QString();
    QString buffer = m_buffer.takeResult();
    m_buffer = {};
    if (buffer.capacity() < size)
        return QString();
    buffer.resize(size);
    return buffer;
}

}
