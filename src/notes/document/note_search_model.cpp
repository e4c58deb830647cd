/*
 * Keeps the state of a search and turns each command into a request with a fresh id, announced by
 * signal. Whoever receives the signal passes the request to perform together with its text and
 * selection; perform finds the matches, picks one, stores the counts and returns the range. The
 * setters emit only on a real change.
 */
#include "notes/document/note_search_model.h"

namespace qm {

void NoteSearchModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged(m_query);
}

QString NoteSearchModel::statusText() const
{
    if (m_query.isEmpty())
        return QString();
    if (m_matchCount < 1)
        return QStringLiteral("No Matches");
    return QStringLiteral("%1 of %2").arg(m_selectedMatch).arg(m_matchCount);
}

void NoteSearchModel::present()
{
    setPresented(true);
    if (!m_query.isEmpty())
        search(NoteSearchDirection::next, true);
}

void NoteSearchModel::dismiss()
{
    setPresented(false);
    setQuery(QString());
    // An empty query matches nothing, so performing this request yields no range and leaves the
    // selection alone.
    m_request = NoteSearchRequest{QUuid::createUuid(), QString(), NoteSearchDirection::next, true};
    emit requestChanged();
    setCounts(0, 0);
}

void NoteSearchModel::search(NoteSearchDirection direction, bool startsAtBeginning)
{
    m_request = NoteSearchRequest{QUuid::createUuid(), m_query, direction, startsAtBeginning};
    emit requestChanged();
}

std::optional<TextRange> NoteSearchModel::perform(const NoteSearchRequest& request, QStringView text,
                                                  TextRange selection)
{
    const QList<TextRange> found = matches(text, request.query);
    if (found.isEmpty()) {
        setCounts(0, 0);
        return std::nullopt;
    }
    const qsizetype chosen = chooseMatch(found, selection, request.direction, request.startsAtBeginning);
    // The counts are for display, so the 0-based index goes up by one: index 1 of 5 matches reads
    // "2 of 5".
    setCounts(int(found.size()), int(chosen + 1));
    return found[chosen];
}

QList<TextRange> NoteSearchModel::matches(QStringView text, QStringView query)
{
    QList<TextRange> found;
    if (query.isEmpty())
        return found;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append({at, query.size()});
        // Resuming behind the match prevents overlaps: "aa" in "aaaa" is found at 0 and 2, not at
        // 1.
        from = at + query.size();
    }
    return found;
}

qsizetype NoteSearchModel::chooseMatch(const QList<TextRange>& matches, TextRange selection,
                                       NoteSearchDirection direction, bool startsAtBeginning)
{
    // Needs at least one match; perform returns earlier when there is none.
    const qsizetype count = matches.size();
    if (startsAtBeginning)
        return 0;
    const qsizetype exact = matches.indexOf(selection);
    // The selection is itself a match, so step from it and wrap around. Adding count - 1 keeps the
    // index from going negative: with 5 matches, previous from 0 gives 4.
    if (exact >= 0)
        return direction == NoteSearchDirection::next ? (exact + 1) % count : (exact + count - 1) % count;
    if (direction == NoteSearchDirection::next) {
        for (qsizetype i = 0; i < count; ++i) {
            if (matches[i].location >= selection.location)
                return i;
        }
        // Nothing starts at or after the selection, so wrap to the first match.
        return 0;
    }
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (matches[i].location < selection.location)
            return i;
    }
    return count - 1;
}

void NoteSearchModel::setPresented(bool isPresented)
{
    if (isPresented == m_isPresented)
        return;
    m_isPresented = isPresented;
    emit isPresentedChanged(m_isPresented);
}

void NoteSearchModel::setCounts(int matchCount, int selectedMatch)
{
    if (matchCount == m_matchCount && selectedMatch == m_selectedMatch)
        return;
    m_matchCount = matchCount;
    m_selectedMatch = selectedMatch;
    emit countsChanged();
}

}
