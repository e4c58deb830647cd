/*
 * Sends report lines to one process-wide sink, or to stdout as UTF-8 while none is set, and
 * shortens values for such lines.
 */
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
    // Flushed per line, so a reader on a pipe sees it at once.
    std::fflush(stdout);
}

QString excerpt(const QString& value)
{
    constexpr qsizetype kLongest = 60;
    QString shown = value.size() <= kLongest ? value : value.left(kLongest);
    // Never half a surrogate pair at the cut.
    if (shown.size() < value.size() && !shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    // Each report stays one line.
    for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // Replacements above keep the length, so a shorter size means a cut: 61 units show as 60 plus
    // the mark, or 59 if the 60th was a high surrogate.
    return shown.size() < value.size() ? shown + QStringLiteral("…") : shown;
}

Sink setSink(Sink sink)
{
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}

}
