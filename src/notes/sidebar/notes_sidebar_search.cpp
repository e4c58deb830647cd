/*
 * Turns the sidebar's search text into content search results. Each request passes through
 * scheduleSearch, which cancels the search before it, copies what the new one needs into a Task
 * and hands it to start, at once or when the debounce timer fires. The pool thread works only with
 * that Task and the content index; its result comes back through a QFutureWatcher to
 * applySearchResult on this object's thread. m_task holds the current search from its scheduling
 * until its result arrives or it is cancelled.
 */
#include "notes/sidebar/notes_sidebar_search.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_workspace_model.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace qm {

// What one search needs, copied on the main thread when it is scheduled.
struct NotesSidebarSearch::Task {
    QString query;
    QStringList notePaths;
    std::optional<NoteContentIndex::UnsavedNote> unsavedNote;
    bool reportErrors = false;
    // Shared and atomic because cancelSearch sets it while the search thread polls it.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

NotesSidebarSearch::NotesSidebarSearch(NotesWorkspaceModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    m_debounce.setSingleShot(true);
    // Never early: the pause is what keeps a search from running on every keystroke.
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(debounceDelay);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_task)
            start(m_task);
    });
    connect(&m_model, &NotesWorkspaceModel::notesChanged, this, &NotesSidebarSearch::notesDidChange);
    connect(&m_model.document(), &NoteDocument::editsSettled, this, &NotesSidebarSearch::editsDidSettle);
    connect(&m_model.document(), &NoteDocument::revisionChanged, this, &NotesSidebarSearch::documentWasReplaced);
}

NotesSidebarSearch::~NotesSidebarSearch()
{
    // Flag first, then wait: the search threads hold a plain pointer to the model's content index,
    // so they must end before this object goes, and the flag lets them stop early.
    cancelSearch();
    for (QFuture<void>& running : m_running)
        running.waitForFinished();
}

void NotesSidebarSearch::setSearchText(const QString& text)
{
    // Compared untrimmed, so going from "plan" to "plan " starts the search again with the same
    // query.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged(text);
    scheduleSearch(text, m_model.notes(), true, true);
}

QString NotesSidebarSearch::query() const { return NotesSidebarFilter::trimmedQuery(m_searchText); }

void NotesSidebarSearch::notesDidChange()
{
    if (!query().isEmpty())
        scheduleSearch(m_searchText, m_model.notes(), false, false);
}

void NotesSidebarSearch::editsDidSettle()
{
    if (!query().isEmpty())
        scheduleSearch(m_searchText, m_model.notes(), false, false);
}

// The open note read again from disk (a reload, or after its edits were kept
// as a copy) may match where its last text did not.
void NotesSidebarSearch::documentWasReplaced()
{
    if (!query().isEmpty())
        scheduleSearch(m_searchText, m_model.notes(), false, false);
}

void NotesSidebarSearch::cancelSearch()
{
    m_debounce.stop();
    if (m_task) {
        m_task->cancelled->store(true);
        m_task.reset();
    }
}

void NotesSidebarSearch::scheduleSearch(const QString& text, const QList<NoteTreeItem>& notes, bool debounce,
                                        bool reportErrors)
{
    // Comes before the empty check, so a search still running cannot bring results back after the
    // field is cleared.
    cancelSearch();
    const QString query = NotesSidebarFilter::trimmedQuery(text);
    if (query.isEmpty()) {
        setSearchResults(std::nullopt);
        return;
    }
    auto task = std::make_shared<Task>();
    task->query = query;
    task->notePaths = flattenNoteURLs(notes);
    task->reportErrors = reportErrors;
    // The text as the user sees it now, not as it was last saved.
    if (m_model.hasSelectedNote())
        task->unsavedNote = NoteContentIndex::UnsavedNote{NotePaths::key(m_model.selectedNoteURL()),
                                                          m_model.document().snapshot()};
    // Set before the timer starts, since its timeout starts whatever task is current.
    m_task = task;
    if (debounce)
        m_debounce.start();
    else
        start(task);
}

void NotesSidebarSearch::start(const std::shared_ptr<Task>& task)
{
    NoteContentIndex* index = &m_model.contentIndex();
    const QFuture<NoteContentIndex::SearchResult> future = QtConcurrent::run([index, task] {
        const auto cancelled = task->cancelled;
        return index->search(task->query, task->notePaths, task->unsavedNote,
                             [cancelled] { return cancelled->load(); });
    });
    // Drops finished searches so the list does not keep growing; cancelled ones stay until their
    // threads end.
    m_running.removeIf([](const QFuture<void>& running) { return running.isFinished(); });
    m_running.append(QFuture<void>(future));

    auto* watcher = new QFutureWatcher<NoteContentIndex::SearchResult>(this);
    // Connected before setFuture so the end of a quick search is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, task] {
        watcher->deleteLater();
        applySearchResult(*task, watcher->result());
    });
    watcher->setFuture(future);
}

void NotesSidebarSearch::applySearchResult(const Task& task, const NoteContentIndex::SearchResult& result)
{
    // A cancelled task is no longer m_task, so going on would reset the task of a newer search.
    if (task.cancelled->load())
        return;
    m_task.reset();
    // scheduleSearch takes its text from the caller, so even the current task may be for something
    // other than the search text.
    if (query() != task.query)
        return;
    setSearchResults(NotesSidebarSearchResults{task.query, result.matchingPaths});
    if (task.reportErrors && !result.firstError.isEmpty())
        m_model.setErrorMessage(result.firstError);
}

void NotesSidebarSearch::setSearchResults(std::optional<NotesSidebarSearchResults> results)
{
    // The same results again change nothing, so the list is not rebuilt for them.
    if (results == m_searchResults)
        return;
    m_searchResults = std::move(results);
    emit searchResultsChanged();
}

}
