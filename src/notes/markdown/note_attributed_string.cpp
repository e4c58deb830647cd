/*
 * Stores styled text as one string plus a list of runs, each a length and an index into a table of
 * distinct attribute sets. Appending looks the attributes up in that table and extends the last
 * run or adds one. Edits inside the text split runs at the edges of the range, change the runs
 * between, then join equal neighbours. Two rules hold this together: run lengths add up to the
 * text's length, and equal attributes share one index, so comparing indexes within a string is
 * enough to compare styles.
 */
#include "notes/markdown/note_attributed_string.h"

#include <algorithm>
#include <bit>

namespace qm {

NoteAttributedString::NoteAttributedString(const QString& text, const NoteTextAttributes& attributes)
{
    append(text, attributes);
}

// Returns the index of an equal entry, or appends a new one. Entries stay in the table after their
// last run is gone, so an index remains usable until clear().
quint32 NoteAttributedString::intern(const NoteTextAttributes& attributes)
{
    // Most strings are one line with a handful of styles: a scan beats hashing there.
    constexpr qsizetype scanLimit = 16;
    size_t hash = 0;
    if (m_styles.size() < scanLimit) {
        for (qsizetype i = 0; i < m_styles.size(); ++i) {
            if (m_styles.at(i) == attributes)
                return quint32(i);
        }
    } else {
        // The hash index is first built when a lookup finds 16 styles in the table; the existing
        // ones are entered in order, as addToIndex expects.
        if (m_styleSlots.empty()) {
            for (qsizetype i = 0; i < m_styles.size(); ++i)
                addToIndex(quint32(i), qHash(m_styles.at(i)));
        }
        hash = qHash(attributes);
        if (const std::optional<quint32> found = findIndexed(attributes, hash))
            return *found;
    }
    const quint32 index = quint32(m_styles.size());
    if (m_styles.empty())
        m_styles.reserve(4);
    m_styles.append(attributes);
    // A non-empty index means the hashing branch ran above, so `hash` is the real one here.
    // Skipping this step would hide the new style from later lookups and store it twice.
    if (!m_styleSlots.empty())
        addToIndex(index, hash);
    return index;
}

// Needs a built index. Probing starts at the hash's slot and moves on, wrapping at the end, until
// a match or an empty slot. Slots hold the style plus one, which leaves 0 to mean empty.
std::optional<quint32> NoteAttributedString::findIndexed(const NoteTextAttributes& attributes, size_t hash) const
{
    const std::size_t mask = m_styleSlots.size() - 1;
    for (std::size_t slot = hash & mask; m_styleSlots[slot] != 0; slot = (slot + 1) & mask) {
        const quint32 style = m_styleSlots[slot] - 1;
        if (m_styleHashes[style] == hash && m_styles[style] == attributes)
            return style;
    }
    return std::nullopt;
}

// Must be called once per style, in index order, because the hash is appended and its position in
// m_styleHashes is taken as the style's number.
void NoteAttributedString::addToIndex(quint32 style, size_t hash)
{
    const auto place = [this](quint32 index, size_t indexHash) {
        const std::size_t mask = m_styleSlots.size() - 1;
        std::size_t slot = indexHash & mask;
        while (m_styleSlots[slot] != 0)
            slot = (slot + 1) & mask;
        m_styleSlots[slot] = index + 1;
    };
    m_styleHashes.push_back(hash);
    // Kept at most half full, so a search soon meets an empty slot.
    if (2 * m_styleHashes.size() <= m_styleSlots.size()) {
        place(style, hash);
        return;
    }
    // The size is a power of two so that a mask can replace a division. The first table has 64
    // slots; the 33rd style would pass half full, so it grows to bit_ceil(132) = 256. All stored
    // hashes are then placed again, the new one included.
    m_styleSlots.assign(std::bit_ceil(std::max<std::size_t>(64, 4 * m_styleHashes.size())), 0);
    for (quint32 i = 0; i < quint32(m_styleHashes.size()); ++i)
        place(i, m_styleHashes[i]);
}

void NoteAttributedString::reserve(qsizetype textLength, std::size_t runCount)
{
    m_text.reserve(textLength);
    m_runs.reserve(runCount);
}

// Adds a run without touching the text; callers append the matching characters themselves.
void NoteAttributedString::appendRun(qsizetype length, quint32 style)
{
    if (!m_runs.empty() && m_runs.back().style == style)
        m_runs.back().length += length;
    else
        m_runs.push_back({length, style});
}

void NoteAttributedString::append(QStringView text, quint32 style)
{
    if (text.isEmpty())
        return;
    // Most runs are a few words appended into reserved room: copying them in
    // directly skips QString::append's checks, which cost more than the copy.
    QString::DataPointer& data = m_text.data_ptr();
    // Direct copying is allowed only into an unshared buffer, and the strict comparison leaves a
    // spare unit for the terminator.
    if (!data.needsDetach() && data.freeSpaceAtEnd() > text.size()) {
        const char16_t* begin = text.utf16();
        data->copyAppend(begin, begin + text.size());
        // copyAppend adds only the given characters, so the terminating null that QString keeps is
        // written here.
        data.data()[data.size] = u'\0';
    } else {
        m_text.append(text);
    }
    appendRun(text.size(), style);
}

void NoteAttributedString::append(const QString& text, const NoteTextAttributes& attributes)
{
    append(QStringView(text), attributes);
}

void NoteAttributedString::append(QStringView text, const NoteTextAttributes& attributes)
{
    // Empty text is dropped before the lookup, so it adds no unused style.
    if (!text.isEmpty())
        append(text, intern(attributes));
}

void NoteAttributedString::append(const NoteAttributedString& other)
{
    if (other.isEmpty())
        return;
    m_text.append(other.m_text);
    // Each of the other string's styles is looked up once.
    std::vector<qint64> mapped(std::size_t(other.m_styles.size()), -1);
    for (const Run& run : other.m_runs) {
        // Style indexes mean something only within their own string, so they are translated. The
        // -1 marks one not yet looked up and can't clash with a 32-bit index.
        if (mapped[run.style] < 0)
            mapped[run.style] = intern(other.m_styles[run.style]);
        appendRun(run.length, quint32(mapped[run.style]));
    }
}

void NoteAttributedString::append(NoteAttributedString&& other)
{
    // Taking the other string over would throw away room reserved here.
    if (isEmpty() && m_text.capacity() < other.length())
        *this = std::move(other);
    else
        append(static_cast<const NoteAttributedString&>(other));
}

// Keeps the style table, so indexes obtained from intern still work for the text appended next.
void NoteAttributedString::clearText()
{
    m_text.clear();
    m_runs.clear();
}

void NoteAttributedString::clear()
{
    // Resizing to zero keeps an unshared buffer's room for reuse. The slots and hashes go together
    // with the styles, since they refer to them by number.
    m_text.resize(0);
    m_runs.clear();
    m_styles.clear();
    m_styleSlots.clear();
    m_styleHashes.clear();
}

void NoteAttributedString::insert(qsizetype at, const QString& text, const NoteTextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    // Inserting 3 characters at 4 into a run of 10 gives runs of 4, 3 and 6; if the styles are
    // equal, mergeAround joins them into one of 13.
    const std::size_t index = splitAt(at);
    m_text.insert(at, text);
    m_runs.insert(m_runs.begin() + std::ptrdiff_t(index), Run{text.size(), intern(attributes)});
    mergeAround(index, index);
}

void NoteAttributedString::remove(qsizetype at, qsizetype length)
{
    if (length <= 0)
        return;
    const std::size_t first = splitAt(at);
    // The second split comes at a later position, so it leaves `first` valid; in the opposite
    // order the first split could shift `last`.
    const std::size_t last = splitAt(at + length);
    m_text.remove(at, length);
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    // The runs on both sides of the gap are now neighbours and may be equal. With nothing before
    // the gap there is no new pair to join.
    if (first > 0)
        mergeAround(first - 1, first - 1);
}

// Swaps the characters and keeps the runs, which is why the length must match; the assertion
// checks this in debug builds only.
void NoteAttributedString::replaceText(const QString& sameLengthText)
{
    Q_ASSERT(sameLengthText.size() == m_text.size());
    m_text = sameLengthText;
}

// Runs of 3, 2 and 4 give 0, 3, 5. The list is a snapshot: an edit that changes the runs makes it
// stale.
std::vector<qsizetype> NoteAttributedString::runStarts() const
{
    std::vector<qsizetype> starts;
    starts.reserve(m_runs.size());
    qsizetype start = 0;
    for (const Run& run : m_runs) {
        starts.push_back(start);
        start += run.length;
    }
    return starts;
}

const NoteTextAttributes& NoteAttributedString::attributesAt(qsizetype index,
                                                             const std::vector<qsizetype>& starts) const
{
    // Finds the first start beyond `index` and steps back one run: with starts 0, 3, 5, index 4
    // stops at 5 and yields the second run. `starts` must come from this string's current runs and
    // not be empty.
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    return m_styles[m_runs[std::size_t(after - starts.begin()) - 1].style];
}

// Walks the runs from the front; an index past the end gives default attributes.
NoteTextAttributes NoteAttributedString::attributesAt(qsizetype index) const
{
    qsizetype start = 0;
    for (const Run& run : m_runs) {
        if (index < start + run.length)
            return m_styles[run.style];
        start += run.length;
    }
    return {};
}

void NoteAttributedString::modify(qsizetype start, qsizetype length,
                                  const std::function<void(NoteTextAttributes&)>& change)
{
    if (length <= 0)
        return;
    const std::size_t first = splitAt(start);
    const std::size_t last = splitAt(start + length);
    for (std::size_t i = first; i < last; ++i) {
        // `change` works on a copy, because other runs may share the table entry and intern may
        // grow the table.
        NoteTextAttributes attributes = m_styles.at(m_runs[i].style);
        change(attributes);
        m_runs[i].style = intern(attributes);
    }
    // The whole range is merged, since a change can make runs equal that differed before.
    mergeAround(first, last == first ? first : last - 1);
}

// Calls `visit` with the start, length and attributes of each overlapping piece, cut to the range:
// for runs of 3, 2 and 4, start 2 and length 2 give (2, 1) and (3, 1). Passing `starts` replaces
// the walk from the front with a binary search.
void NoteAttributedString::forEachRun(
    qsizetype start, qsizetype length,
    const std::function<void(qsizetype, qsizetype, const NoteTextAttributes&)>& visit,
    const std::vector<qsizetype>* starts) const
{
    const qsizetype end = start + length;
    std::size_t first = 0;
    if (starts && !starts->empty())
        first = std::size_t(std::upper_bound(starts->begin(), starts->end(), start) - starts->begin()) - 1;
    qsizetype runStart = starts && !starts->empty() ? (*starts)[first] : 0;
    for (std::size_t r = first; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        const qsizetype runEnd = runStart + run.length;
        if (runEnd > start && runStart < end) {
            const qsizetype from = std::max(start, runStart);
            visit(from, std::min(end, runEnd) - from, m_styles[run.style]);
        }
        if (runEnd >= end)
            break;
        runStart = runEnd;
    }
}

bool operator==(const NoteAttributedString& a, const NoteAttributedString& b)
{
    if (a.m_text != b.m_text || a.m_runs.size() != b.m_runs.size())
        return false;
    for (std::size_t i = 0; i < a.m_runs.size(); ++i) {
        // Attributes are compared, not indexes, because each string numbers its styles in its own
        // order.
        if (a.m_runs[i].length != b.m_runs[i].length || a.attributes(a.m_runs[i]) != b.attributes(b.m_runs[i]))
            return false;
    }
    return true;
}

// Makes a run begin at `position` and returns its index, or the run count at the end of the text.
// Splitting a run of 10 at 4 leaves 4 and 6 and returns the second. Callers merge afterwards, as
// both halves have the same style.
std::size_t NoteAttributedString::splitAt(qsizetype position)
{
    qsizetype start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (position == start)
            return i;
        const qsizetype end = start + m_runs[i].length;
        if (position < end) {
            const Run tail{end - position, m_runs[i].style};
            m_runs[i].length = position - start;
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
        start = end;
    }
    return m_runs.size();
}

// Joins equal neighbours among the runs first-1 .. last+1 in one pass.
void NoteAttributedString::mergeAround(std::size_t first, std::size_t last)
{
    if (m_runs.empty())
        return;
    // The range is widened by one run on either side, because the neighbours just outside may
    // match the edited runs.
    const std::size_t from = first > 0 ? first - 1 : 0;
    const std::size_t to = std::min(last + 1, m_runs.size() - 1);
    std::size_t kept = from;
    for (std::size_t i = from + 1; i <= to; ++i) {
        if (m_runs[kept].style == m_runs[i].style)
            m_runs[kept].length += m_runs[i].length;
        else if (++kept != i)
            m_runs[kept] = m_runs[i];
    }
    // Kept runs were moved forward over the joined ones, so the leftovers between `kept` and `to`
    // are erased at once.
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(kept) + 1, m_runs.begin() + std::ptrdiff_t(to) + 1);
}

}
