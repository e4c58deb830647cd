#include "platform/printed_lines.h"

#include <cstdio>

namespace qm {

namespace {
PrintedLines::Sink& currentSink()
{
    static PrintedLines::Sink sink;
    return sink;
}
}

namespace PrintedLines {

void print(const QString& line)
{
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Sink setSink(Sink sink)
{
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}

}
