#include "notes/markdown/tag_markers.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace qm {

namespace TagMarkers {

namespace {

// The text as the repeated removals leave it, kept in the original positions:
// removed characters are skipped through two union-find chains, and every
// occurrence of a marker is known in advance or found where a removal joins
// two pieces, so no search runs over the text twice.
class MarkerText {
public:
    MarkerText(const QString& text, const QString& opener, const QString& closer)
        : m_text(text)
        , m_next(std::size_t(text.size()) + 1)
        , m_previous(std::size_t(text.size()) + 1)
        , m_isRemoved(std::size_t(text.size()), false)
        , m_markers{opener, closer}
    {
        for (std::size_t i = 0; i < m_next.size(); ++i)
            m_next[i] = m_previous[i] = qsizetype(i);
        const int kinds = opener == closer ? 1 : 2;
        for (int kind = 0; kind < kinds; ++kind) {
            for (qsizetype at = text.indexOf(m_markers[kind]); at >= 0; at = text.indexOf(m_markers[kind], at + 1))
                addOccurrence(kind, {at});
        }
        m_kindOf[1] = kinds == 1 ? 0 : 1;
    }

    bool isRemoved(qsizetype position) const { return m_isRemoved[std::size_t(position)]; }

    // One round: the first opener, the first closer after it. Returns false when done.
    bool pairNext(qsizetype* contentStart, qsizetype* contentEnd)
    {
        const Occurrence* opener = firstAlive(0, 0);
        if (!opener)
            return false;
        const Occurrence* closer = firstAlive(m_kindOf[1], opener->last + 1);
        if (!closer || nextLive(opener->last + 1) == closer->positions.front())
            return false;
        *contentStart = opener->last + 1;
        *contentEnd = closer->positions.front();
        const std::vector<qsizetype> closerPositions = closer->positions;
        const std::vector<qsizetype> openerPositions = opener->positions;
        remove(closerPositions);
        remove(openerPositions);
        findJoined(closerPositions);
        findJoined(openerPositions);
        return true;
    }

private:
    struct Occurrence {
        std::vector<qsizetype> positions; // of its characters, in order
        qsizetype last = 0;
    };

    void addOccurrence(int kind, std::vector<qsizetype> positions)
    {
        if (positions.size() == 1) {
            const qsizetype first = positions.front();
            for (qsizetype k = 1; k < m_markers[kind].size(); ++k)
                positions.push_back(first + k);
        }
        const qsizetype first = positions.front();
        const qsizetype last = positions.back();
        m_occurrences.push_back({std::move(positions), last});
        m_sets[kind].insert({first, int(m_occurrences.size()) - 1});
    }

    bool isAlive(const Occurrence& occurrence) const
    {
        for (const qsizetype position : occurrence.positions) {
            if (m_isRemoved[std::size_t(position)])
                return false;
        }
        return true;
    }

    // The first live occurrence of a kind starting at or after `from`; dead ones are dropped for good.
    const Occurrence* firstAlive(int kind, qsizetype from)
    {
        auto& set = m_sets[kind];
        for (auto it = set.lower_bound({from, -1}); it != set.end();) {
            const Occurrence& occurrence = m_occurrences[std::size_t(it->second)];
            if (isAlive(occurrence))
                return &occurrence;
            it = set.erase(it);
        }
        return nullptr;
    }

    // The first live position at or after `position` (the text's length when none).
    qsizetype nextLive(qsizetype position)
    {
        qsizetype root = position;
        while (m_next[std::size_t(root)] != root)
            root = m_next[std::size_t(root)];
        while (m_next[std::size_t(position)] != root)
            position = std::exchange(m_next[std::size_t(position)], root);
        return root;
    }

    // The last live position at or before `position`, or -1; stored shifted by one.
    qsizetype previousLive(qsizetype position)
    {
        qsizetype slot = position + 1;
        qsizetype root = slot;
        while (m_previous[std::size_t(root)] != root)
            root = m_previous[std::size_t(root)];
        while (m_previous[std::size_t(slot)] != root)
            slot = std::exchange(m_previous[std::size_t(slot)], root);
        return root - 1;
    }

    void remove(const std::vector<qsizetype>& positions)
    {
        for (const qsizetype position : positions) {
            m_isRemoved[std::size_t(position)] = true;
            m_next[std::size_t(position)] = position + 1;
            m_previous[std::size_t(position) + 1] = position;
        }
    }

    // Markers that the removal of `positions` joined from characters on both sides.
    void findJoined(const std::vector<qsizetype>& positions)
    {
        const qsizetype reach = std::max(m_markers[0].size(), m_markers[1].size()) - 1;
        if (reach == 0)
            return;
        std::vector<qsizetype> left;
        for (qsizetype p = previousLive(positions.front() - 1); p >= 0 && qsizetype(left.size()) < reach;
             p = previousLive(p - 1))
            left.insert(left.begin(), p);
        std::vector<qsizetype> around = left;
        for (qsizetype p = nextLive(positions.back() + 1); p < m_text.size() && qsizetype(around.size() - left.size()) < reach;
             p = nextLive(p + 1))
            around.push_back(p);
        const int kinds = m_kindOf[1] == 0 ? 1 : 2;
        for (int kind = 0; kind < kinds; ++kind) {
            const QString& marker = m_markers[kind];
            for (std::size_t start = 0; start + std::size_t(marker.size()) <= around.size(); ++start) {
                const std::size_t end = start + std::size_t(marker.size());
                if (start >= left.size() || end <= left.size())
                    continue; // not across the join
                bool matches = true;
                for (std::size_t k = 0; k < std::size_t(marker.size()) && matches; ++k)
                    matches = m_text[around[start + k]] == marker[qsizetype(k)];
                if (matches)
                    addOccurrence(kind, std::vector<qsizetype>(around.begin() + std::ptrdiff_t(start),
                                                               around.begin() + std::ptrdiff_t(end)));
            }
        }
    }

    const QString& m_text;
    std::vector<qsizetype> m_next;
    std::vector<qsizetype> m_previous;
    std::vector<bool> m_isRemoved;
    QString m_markers[2];
    int m_kindOf[2] = {0, 1};
    std::vector<Occurrence> m_occurrences;
    std::set<std::pair<qsizetype, int>> m_sets[2];
};

struct Pairing {
    // +1 where a pair's content starts, -1 where it ends.
    std::vector<int> styled;
    std::vector<char> removed;
    // Where styling may change or a marker character is: the text between two is appended whole.
    std::vector<qsizetype> stops;
    bool changed = false;

    explicit Pairing(qsizetype length)
        : styled(std::size_t(length) + 1, 0)
        , removed(std::size_t(length), false)
    {
        // A line holds a pair or two, mostly.
        stops.reserve(16);
    }

    void pair(qsizetype contentStart, qsizetype contentEnd)
    {
        ++styled[std::size_t(contentStart)];
        --styled[std::size_t(contentEnd)];
        stops.push_back(contentStart);
        stops.push_back(contentEnd);
        changed = true;
    }

    void remove(qsizetype from, qsizetype to)
    {
        for (qsizetype position = from; position < to; ++position) {
            removed[std::size_t(position)] = true;
            stops.push_back(position);
        }
    }

    void sortStops()
    {
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    }
};

// The usual case decided in one pass: no removal can join characters into a
// new marker. That holds when every character that starts a marker begins an
// occurrence and occurs nowhere else in either marker, or when the marker is
// one character repeated and every run of that character is one marker long.
// Then the rounds pair each opener with the next closer, left to right.
std::optional<Pairing> pairAlone(const QString& text, const QString& opener, const QString& closer)
{
    const QChar first = opener.front();
    const bool isRepeatedCharacter = opener == closer && opener.count(first) == opener.size();
    if (!isRepeatedCharacter && (closer.front() != first || opener.count(first) != 1 || closer.count(first) != 1))
        return std::nullopt;

    Pairing pairing(text.size());
    qsizetype openEnd = -1; // the end of the opener waiting for its closer
    for (qsizetype at = text.indexOf(first); at >= 0; at = text.indexOf(first, at)) {
        qsizetype length = 0;
        bool isOpener = false;
        bool isCloser = false;
        if (isRepeatedCharacter) {
            while (at + length < text.size() && text[at + length] == first)
                ++length;
            if (length != opener.size())
                return std::nullopt;
            isOpener = isCloser = true;
        } else if (QStringView(text).sliced(at).startsWith(opener)) {
            length = opener.size();
            isOpener = true;
        } else if (QStringView(text).sliced(at).startsWith(closer)) {
            length = closer.size();
            isCloser = true;
        } else {
            return std::nullopt;
        }
        if (openEnd >= 0 && isCloser) {
            if (at == openEnd)
                break; // a pair holding nothing ends the rounds
            pairing.pair(openEnd, at);
            pairing.remove(openEnd - opener.size(), openEnd);
            pairing.remove(at, at + length);
            openEnd = -1;
        } else if (isOpener) {
            if (openEnd >= 0)
                return std::nullopt; // openers in a row: the general rounds decide
            openEnd = at + length;
        }
        at += length;
    }
    return pairing;
}

// Whether `text` holds `marker`. A marker's first character is rare in a
// line: finding it and comparing there is quicker than a general search.
bool holds(QStringView text, QStringView marker)
{
    if (marker.isEmpty())
        return true;
    for (qsizetype at = text.indexOf(marker.front()); at >= 0; at = text.indexOf(marker.front(), at + 1)) {
        if (text.sliced(at).startsWith(marker))
            return true;
    }
    return false;
}

Pairing pairInRounds(const QString& text, const QString& opener, const QString& closer)
{
    MarkerText markers(text, opener, closer);
    Pairing pairing(text.size());
    qsizetype contentStart = 0;
    qsizetype contentEnd = 0;
    while (markers.pairNext(&contentStart, &contentEnd))
        pairing.pair(contentStart, contentEnd);
    for (qsizetype position = 0; position < text.size(); ++position) {
        if (markers.isRemoved(position))
            pairing.remove(position, position + 1);
    }
    return pairing;
}

}

void apply(NoteAttributedString& string, const QString& opener, const QString& closer, Style style)
{
    if (!holds(string.string(), opener))
        return;
    std::optional<Pairing> alone = pairAlone(string.string(), opener, closer);
    Pairing pairing = alone ? std::move(*alone) : pairInRounds(string.string(), opener, closer);
    if (!pairing.changed)
        return;
    pairing.sortStops();
    const std::vector<qsizetype>& stops = pairing.stops;
    const std::vector<int>& styled = pairing.styled;
    const auto isRemoved = [&](qsizetype position) { return bool(pairing.removed[std::size_t(position)]); };

    // The string is written again over its own styles: unmarked text keeps
    // its style, and each style is looked up marked once.
    const QString text = string.string();
    const std::vector<NoteAttributedString::Run> runs = string.runs();
    quint32 styleCount = 0;
    for (const NoteAttributedString::Run& run : runs)
        styleCount = std::max(styleCount, run.style + 1);
    std::vector<qint64> marked(styleCount, -1);

    string.clearText();
    string.reserve(text.size(), runs.size() + 8);
    int depth = 0;
    qsizetype position = 0;
    std::size_t nextStop = 0;
    for (const NoteAttributedString::Run& run : runs) {
        const auto styleOf = [&](bool isStyled) {
            if (!isStyled)
                return run.style;
            qint64& index = marked[run.style];
            if (index < 0) {
                NoteTextAttributes attributes = string.attributes(run);
                style(attributes);
                index = string.styleIndex(attributes);
            }
            return quint32(index);
        };
        const qsizetype runEnd = position + run.length;
        while (position < runEnd) {
            // The longest stretch with one styling, without removed characters.
            depth += styled[std::size_t(position)];
            if (isRemoved(position)) {
                ++position;
                continue;
            }
            const bool isStyled = depth > 0;
            const qsizetype start = position++;
            while (nextStop < stops.size() && stops[nextStop] < position)
                ++nextStop;
            position = nextStop < stops.size() ? std::min(runEnd, stops[nextStop]) : runEnd;
            string.append(QStringView(text).mid(start, position - start), styleOf(isStyled));
        }
    }
}

}

}
