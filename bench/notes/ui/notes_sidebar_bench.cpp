// The notes sidebar on a folder of 10 000 notes in 500 subfolders under 20
// headings: building its rows, one keystroke of name filtering (the rows
// alone, and through the shown sidebar, painted), and the content search
// for a word in 1% of the notes, cold (nothing read yet) and warm, with the
// longest time the main thread went without returning to its event loop
// meanwhile. ripgrep searches the same folder for comparison (its time
// includes its process start).
#include "notes_corpus.h"
#include "support/bench_support.h"
#include "support/main_thread_watch.h"

#include "notes/sidebar/notes_sidebar_content.h"
#include "notes/sidebar/notes_sidebar_item_model.h"
#include "notes/sidebar/notes_sidebar_search.h"
#include "notes/ui/notes_sidebar.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"
#include "state/theme_manager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace qm {

namespace {

constexpr int kHeadings = 20;

NotesCorpus* g_corpus = nullptr;

std::unique_ptr<NotesWorkspaceModel> loadedModel(benchmark::State& state)
{
    auto model = g_corpus->makeModel();
    model->loadWorkspace();
    if (!model->errorMessage().isEmpty() || model->headings().size() != kHeadings)
        state.SkipWithError("the notes folder did not load");
    return model;
}

void BM_SidebarContent(benchmark::State& state)
{
    auto model = loadedModel(state);
    const QString noSearch;
    for (auto _ : state) {
        const NotesSidebarContent content = NotesSidebarContent::compute(
            {NoteOrdering::notesByHeading(model->notes(), model->noteAssignments()), model->headings(), noSearch,
             std::nullopt});
        benchmark::DoNotOptimize(content.sections.size());
    }
}
BENCHMARK(BM_SidebarContent)->Unit(benchmark::kMillisecond);

void BM_SidebarRows(benchmark::State& state)
{
    auto model = loadedModel(state);
    NotesSidebarSearch search(*model);
    for (auto _ : state) {
        NotesSidebarItemModel rows(*model, search);
        benchmark::DoNotOptimize(rows.rowCount());
    }
}
BENCHMARK(BM_SidebarRows)->Unit(benchmark::kMillisecond);

// A character typed, then taken back: "Note 12" and "Note 123" (111 and 11
// notes), or "o" and "ot" (every note).
QString keystroke(const benchmark::State& state, int iteration)
{
    static const QString texts[2][2] = {{QStringLiteral("Note 12"), QStringLiteral("Note 123")},
                                        {QStringLiteral("o"), QStringLiteral("ot")}};
    return texts[state.range(0)][iteration % 2];
}

void reportMatches(benchmark::State& state)
{
    state.SetLabel(state.range(0) ? "every note matches" : "about 100 notes match");
}

void BM_NameFilterKeystrokeRows(benchmark::State& state)
{
    auto model = loadedModel(state);
    NotesSidebarSearch search(*model);
    NotesSidebarItemModel rows(*model, search);
    int iteration = 0;
    for (auto _ : state)
        search.setSearchText(keystroke(state, iteration++));
    search.cancelSearch();
    reportMatches(state);
}
BENCHMARK(BM_NameFilterKeystrokeRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NameFilterKeystrokeSidebar(benchmark::State& state)
{
    auto model = loadedModel(state);
    ThemeManager theme(*g_corpus->settings);
    NotesSidebar sidebar(theme, *model);
    sidebar.resize(250, 800);
    sidebar.show();
    if (!QTest::qWaitForWindowExposed(&sidebar))
        state.SkipWithError("the sidebar was not shown");
    sidebar.toggleSearch();
    int iteration = 0;
    for (auto _ : state) {
        sidebar.searchField()->setText(keystroke(state, iteration++));
        sidebar.repaint();
        // What the event loop does before the next key, such as freeing the old headers.
        QCoreApplication::processEvents();
    }
    sidebar.search().cancelSearch();
    reportMatches(state);
}
BENCHMARK(BM_NameFilterKeystrokeSidebar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The rare word typed into the search, searched at once: the time until the
// results are in, and the longest the main thread was kept from its loop.
void contentSearch(benchmark::State& state, bool cold)
{
    auto model = loadedModel(state);
    NotesSidebarSearch search(*model);
    const QString word = NotesCorpus::query();
    search.setSearchText(word);
    MainThreadWatch watch;
    for (auto _ : state) {
        if (cold)
            model->contentIndex().removeAll();
        QElapsedTimer clock;
        clock.start();
        watch.start();
        search.scheduleSearch(word, model->notes(), false, false);
        while (search.isSearching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    if (!search.searchResults() || search.searchResults()->notePaths.size() != NotesCorpus::notes / 100)
        state.SkipWithError("wrong matches");
    state.counters["mainThreadMaxMs"] = watch.longestMs();
    state.counters["mainThreadMaxCpuMs"] = watch.longestCpuMs();
}

void BM_ContentSearchCold(benchmark::State& state) { contentSearch(state, true); }
void BM_ContentSearchWarm(benchmark::State& state) { contentSearch(state, false); }
BENCHMARK(BM_ContentSearchCold)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentSearchWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ripgrep(benchmark::State& state) { runCommand(state, g_corpus->ripgrepCommand()); }
BENCHMARK(BM_Ripgrep)->Unit(benchmark::kMillisecond);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    NotesCorpus corpus(kHeadings);
    g_corpus = &corpus;
    return runBenchmarks(argc, argv);
}
