#include "notes/markdown/note_attributed_string.h"

#include <algorithm>

NoteAttributedString::NoteAttributedString(const QString& text, const NoteTextAttributes& attributes)
{
    append(text, attributes);
}

void NoteAttributedString::reserve(qsizetype textLength, std::size_t runCount)
{
    m_text.reserve(textLength);
    m_runs.reserve(runCount);
}

void NoteAttributedString::append(const QString& text, const NoteTextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    m_text.append(text);
    if (!m_runs.empty() && m_runs.back().attributes == attributes)
        m_runs.back().length += text.size();
    else
        m_runs.push_back({text.size(), attributes});
}

void NoteAttributedString::append(const NoteAttributedString& other)
{
    if (other.isEmpty())
        return;
    m_text.append(other.m_text);
    auto run = other.m_runs.begin();
    if (!m_runs.empty() && m_runs.back().attributes == run->attributes) {
        m_runs.back().length += run->length;
        ++run;
    }
    m_runs.insert(m_runs.end(), run, other.m_runs.end());
}

void NoteAttributedString::insert(qsizetype at, const QString& text, const NoteTextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    const std::size_t index = splitAt(at);
    m_text.insert(at, text);
    m_runs.insert(m_runs.begin() + std::ptrdiff_t(index), Run{text.size(), attributes});
    mergeAround(index, index);
}

void NoteAttributedString::remove(qsizetype at, qsizetype length)
{
    if (length <= 0)
        return;
    const std::size_t first = splitAt(at);
    const std::size_t last = splitAt(at + length);
    m_text.remove(at, length);
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    if (first > 0)
        mergeAround(first - 1, first - 1);
}

void NoteAttributedString::replaceText(const QString& sameLengthText)
{
    Q_ASSERT(sameLengthText.size() == m_text.size());
    m_text = sameLengthText;
}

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
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    return m_runs[std::size_t(after - starts.begin()) - 1].attributes;
}

NoteTextAttributes NoteAttributedString::attributesAt(qsizetype index) const
{
    qsizetype start = 0;
    for (const Run& run : m_runs) {
        if (index < start + run.length)
            return run.attributes;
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
    for (std::size_t i = first; i < last; ++i)
        change(m_runs[i].attributes);
    mergeAround(first, last == first ? first : last - 1);
}

void NoteAttributedString::forEachRun(
    qsizetype start, qsizetype length,
    const std::function<void(qsizetype, qsizetype, const NoteTextAttributes&)>& visit,
    const std::vector<qsizetype>* starts) const
{
    const qsizetype end = start + length;
    std::size_t first = 0;
    if (starts && !starts->empty()) {
        first = std::size_t(std::upper_bound(starts->begin(), starts->end(), start) - starts->begin()) - 1;
    }
    qsizetype runStart = starts && !starts->empty() ? (*starts)[first] : 0;
    for (std::size_t r = first; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        const qsizetype runEnd = runStart + run.length;
        if (runEnd > start && runStart < end) {
            const qsizetype from = std::max(start, runStart);
            visit(from, std::min(end, runEnd) - from, run.attributes);
        }
        if (runEnd >= end)
            break;
        runStart = runEnd;
    }
}

std::size_t NoteAttributedString::splitAt(qsizetype position)
{
    qsizetype start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (position == start)
            return i;
        const qsizetype end = start + m_runs[i].length;
        if (position < end) {
            Run tail{end - position, m_runs[i].attributes};
            m_runs[i].length = position - start;
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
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
    const std::size_t from = first > 0 ? first - 1 : 0;
    const std::size_t to = std::min(last + 1, m_runs.size() - 1);
    std::size_t kept = from;
    for (std::size_t i = from + 1; i <= to; ++i) {
        if (m_runs[kept].attributes == m_runs[i].attributes) {
            m_runs[kept].length += m_runs[i].length;
        } else if (++kept != i) {
            m_runs[kept] = std::move(m_runs[i]);
        }
    }
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(kept) + 1, m_runs.begin() + std::ptrdiff_t(to) + 1);
}
