#pragma once

#include "notes/document/note_search_request.h"
#include "notes/document/text_range.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// The state of find in note: the bar, its query, the latest request and the
// counts written back by the text view that performed it.
class NoteSearchModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isPresented() const { return m_isPresented; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const std::optional<NoteSearchRequest>& request() const { return m_request; }
    int matchCount() const { return m_matchCount; }
    int selectedMatch() const { return m_selectedMatch; }

    // "", "No Matches", or "2 of 5".
    QString statusText() const;

    // Shows the bar; a query already typed is searched again from the start.
    void present();
    // Hides the bar, clears the query and publishes a request that only resets the counts.
    void dismiss();
    // Publishes a new request for the current query.
    void search(NoteSearchDirection direction, bool startsAtBeginning);

    // Runs `request` over a text view's `text` with its current `selection`,
    // publishes the counts and returns the match to select and reveal, or
    // nothing when the selection is to stay.
    std::optional<TextRange> perform(const NoteSearchRequest& request, QStringView text, TextRange selection);

    // Non-overlapping case-insensitive matches of `query`, in text order.
    static QList<TextRange> matches(QStringView text, QStringView query);
    // The 0-based match to select after `selection`.
    static qsizetype chooseMatch(const QList<TextRange>& matches, TextRange selection,
                                 NoteSearchDirection direction, bool startsAtBeginning);

signals:
    void isPresentedChanged(bool isPresented);
    void queryChanged(const QString& query);
    void requestChanged();
    // matchCount or selectedMatch changed.
    void countsChanged();

private:
    void setPresented(bool isPresented);
    void setCounts(int matchCount, int selectedMatch);

    bool m_isPresented = false;
    QString m_query;
    std::optional<NoteSearchRequest> m_request;
    int m_matchCount = 0;
    int m_selectedMatch = 0;
};

}
