#include "notes/markdown/note_rendering_change.h"

#include <algorithm>

namespace qm {

namespace {

// Walks the runs of a string from its start or from its end, one stretch of
// equal attributes at a time.
class RunCursor {
public:
    RunCursor(const NoteAttributedString& string, bool fromEnd)
        : m_string(string)
        , m_fromEnd(fromEnd)
        , m_index(fromEnd ? qsizetype(string.runs().size()) - 1 : 0)
    {
        m_left = atEnd() ? 0 : run().length;
    }

    bool atEnd() const { return m_index < 0 || m_index >= qsizetype(m_string.runs().size()); }
    const NoteTextAttributes& attributes() const { return m_string.attributes(run()); }
    qsizetype left() const { return m_left; }

    void advance(qsizetype units)
    {
        m_left -= units;
        if (m_left > 0)
            return;
        m_index += m_fromEnd ? -1 : 1;
        m_left = atEnd() ? 0 : run().length;
    }

private:
    const NoteAttributedString::Run& run() const { return m_string.runs()[std::size_t(m_index)]; }

    const NoteAttributedString& m_string;
    bool m_fromEnd;
    qsizetype m_index;
    qsizetype m_left;
};

// How many units from the start (or end) carry the same attributes in both, up to `limit`.
qsizetype sameAttributes(const NoteAttributedString& a, const NoteAttributedString& b, bool fromEnd, qsizetype limit)
{
    RunCursor x(a, fromEnd);
    RunCursor y(b, fromEnd);
    // Each pair of styles is compared once.
    const NoteTextAttributes* lastX = nullptr;
    const NoteTextAttributes* lastY = nullptr;
    qsizetype same = 0;
    while (same < limit && !x.atEnd() && !y.atEnd()) {
        if ((&x.attributes() != lastX || &y.attributes() != lastY) && !(x.attributes() == y.attributes()))
            break;
        lastX = &x.attributes();
        lastY = &y.attributes();
        const qsizetype step = std::min({x.left(), y.left(), limit - same});
        same += step;
        x.advance(step);
        y.advance(step);
    }
    return same;
}

}

std::optional<NoteRenderingChange> NoteRenderingChange::between(const NoteAttributedString& old,
                                                                 const NoteAttributedString& now)
{
    const QStringView a = old.string();
    const QStringView b = now.string();
    const qsizetype shorter = std::min(a.size(), b.size());

    qsizetype prefix = std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first - a.begin();
    prefix = sameAttributes(old, now, false, prefix);
    if (prefix == a.size() && prefix == b.size())
        return std::nullopt;

    const qsizetype limit = shorter - prefix;
    qsizetype suffix = std::mismatch(a.rbegin(), a.rbegin() + limit, b.rbegin()).first - a.rbegin();
    suffix = sameAttributes(old, now, true, suffix);

    // Widen to whole lines: back to the start of the first changed line, on to
    // the end of the last; the unchanged end is the same text in both.
    NoteRenderingChange change;
    change.start = a.left(prefix).lastIndexOf(QLatin1Char('\n')) + 1;
    const qsizetype tail = a.size() - suffix;
    const qsizetype lineFeed = a.mid(tail).indexOf(QLatin1Char('\n'));
    const qsizetype extra = lineFeed < 0 ? suffix : lineFeed;
    change.oldEnd = tail + extra;
    change.newEnd = b.size() - suffix + extra;
    return change;
}

}
