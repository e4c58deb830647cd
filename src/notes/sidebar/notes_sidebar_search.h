#pragma once

#include "notes/sidebar/notes_sidebar_filter.h"
#include "notes/workspace/note_content_index.h"
#include "notes/workspace/note_tree_item.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace qm {

class NotesWorkspaceModel;

// The sidebar's search text and its content search. Typing searches the
// notes' names and texts (the open note's unsaved text, not its file) 250 ms
// after the last keystroke, on a background thread through the workspace's
// content index; while a text is set, a change of the note list, settled
// edits or the open note read again from disk search again at once, silently. Only the newest search is current:
// starting one cancels the one before, which stops reading files, and a
// result is applied only while its query is still the text's.
class NotesSidebarSearch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounceDelay{250};

    explicit NotesSidebarSearch(NotesWorkspaceModel& model, QObject* parent = nullptr);
    // Cancels the search and waits for its thread to stop reading the index.
    ~NotesSidebarSearch() override;

    const QString& searchText() const { return m_searchText; }
    // The field's text changed: search for it after the pause, reporting
    // the first note that could not be read.
    void setSearchText(const QString& text);
    // The search text without white space at either end.
    QString query() const;
    // The last applied content search; it may be for an older query.
    const std::optional<NotesSidebarSearchResults>& searchResults() const { return m_searchResults; }
    // A search is waiting for its pause or running.
    bool isSearching() const { return m_task != nullptr; }

    // Cancels the current search and starts one for `text` over `notes`.
    // An empty query clears the results instead.
    void scheduleSearch(const QString& text, const QList<NoteTreeItem>& notes, bool debounce, bool reportErrors);
    void cancelSearch();

signals:
    void searchTextChanged(const QString& text);
    void searchResultsChanged();

private:
    struct Task;

    void notesDidChange();
    void editsDidSettle();
    void documentWasReplaced();
    void start(const std::shared_ptr<Task>& task);
    void applySearchResult(const Task& task, const NoteContentIndex::SearchResult& result);
    void setSearchResults(std::optional<NotesSidebarSearchResults> results);

    NotesWorkspaceModel& m_model;
    QString m_searchText;
    std::optional<NotesSidebarSearchResults> m_searchResults;
    std::shared_ptr<Task> m_task;
    QTimer m_debounce;
    // Searches whose threads may still be running, cancelled ones included.
    QList<QFuture<void>> m_running;
};

}
