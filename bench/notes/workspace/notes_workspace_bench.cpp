// Loading, rescanning and searching a large notes folder: 10 000 notes of
// about 2 KB in 500 subfolders, a word in 1% of them. `find` and ripgrep run
// on the same folder for comparison (they include their process start).
#include "notes_corpus.h"
#include "support/bench_support.h"

#include "notes/workspace/note_content_index.h"
#include "notes/workspace/notes_workspace_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace qm {

namespace {

// Points at the corpus that lives on main's stack. It is null until main sets it, so code that
// runs earlier, such as a static initialiser, must not use it.
NotesCorpus* g_corpus = nullptr;

std::unique_ptr<NotesWorkspaceModel> makeModel() { return g_corpus->makeModel(); }

void BM_FullLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = makeModel();
        model->loadWorkspace();
        if (!model->errorMessage().isEmpty() || model->notes().size() != NotesCorpus::folders)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

// The first load happens outside the timed loop, so the rounds measure only a repeated scan by a
// model that already has its list. No note is changed between rounds, and a true return from
// reloadNoteList counts as a failure.
void BM_Rescan(benchmark::State& state)
{
    auto model = makeModel();
    model->loadWorkspace();
    for (auto _ : state) {
        if (model->reloadNoteList())
            state.SkipWithError("rescan failed");
    }
}
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond);

void checkMatches(benchmark::State& state, const NoteContentIndex::SearchResult& result)
{
    // The searched word is in 1% of the notes: 10 000 / 100 gives 100 expected paths. Any other
    // count ends the run with an error, so a search that skips files cannot pass as a fast one.
    if (result.matchingPaths.size() != NotesCorpus::notes / 100)
        state.SkipWithError("wrong number of matches");
}

void BM_SearchCold(benchmark::State& state)
{
    for (auto _ : state) {
        // A new index for every round, so nothing read in one round can help the next. Its
        // construction and destruction are timed too.
        NoteContentIndex index;
        checkMatches(state, index.search(NotesCorpus::query(), g_corpus->noteURLs));
    }
    state.SetBytesProcessed(state.iterations() * g_corpus->bytes);
}
BENCHMARK(BM_SearchCold)->Unit(benchmark::kMillisecond);

void BM_SearchWarm(benchmark::State& state)
{
    NoteContentIndex index;
    // Searches once for a different word before timing starts and drops the result. The timed
    // searches then reuse this index but do not repeat the query it has just answered.
    index.search(QStringLiteral("warm-up"), g_corpus->noteURLs);
    for (auto _ : state)
        checkMatches(state, index.search(NotesCorpus::query(), g_corpus->noteURLs));
    state.SetBytesProcessed(state.iterations() * g_corpus->bytes);
}
BENCHMARK(BM_SearchWarm)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state)
{
    // The single quotes keep the shell from splitting the folder's path at spaces and from
    // expanding the pattern before find sees it.
    runCommand(state, QStringLiteral("find '%1' -type f -name '*.md'").arg(g_corpus->folder));
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);

void BM_Ripgrep(benchmark::State& state)
{
    runCommand(state, g_corpus->ripgrepCommand());
}
BENCHMARK(BM_Ripgrep)->Unit(benchmark::kMillisecond);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    NotesCorpus corpus;
    // Has to come before the benchmarks run, since their bodies reach the corpus through this
    // pointer. The corpus outlives them because it is a local of main.
    g_corpus = &corpus;
    benchmark::AddCustomContext("corpus", QStringLiteral("%1 notes, %2 MB").arg(corpus.noteURLs.size())
                                              .arg(corpus.bytes / 1e6, 0, 'f', 1).toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
