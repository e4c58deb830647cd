// The session save with one large tab: the time the main thread spends on
// it, for the delayed save (snapshot here, JSON and write on the writer's
// thread) and for the save at quit (all of it here). Peak memory is the
// process's, so run one case per process to read it.
#include "support/bench_support.h"
#include "platform/file_panels.h"
#include "platform/settings_store.h"
#include "text_editor/model/tab_manager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace qm {

namespace {

QString text(qsizetype mebibytes, QChar last)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; 0123456789.\n");
    QString text;
    text.reserve(mebibytes << 20);
    while (text.size() + line.size() <= (mebibytes << 20))
        text += line;
    text += last;
    return text;
}

enum class Save { delayed, atQuit };

void saveSession(benchmark::State& state, Save save)
{
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(QStringLiteral("settings.conf")));
    NoPanels panels;
    NoAlerts alerts;
    TabManager::Options options;
    options.sessionFilePath = folder.filePath(QStringLiteral("appdata/previous-session.json"));
    options.sessionSaveDelay = std::chrono::hours(1);
    options.savesSessionAtQuit = false;
    TabManager manager(settings, panels, alerts, options);
    // Two texts that differ, so every round has a change to write.
    const QString texts[2] = {text(state.range(0), u'a'), text(state.range(0), u'b')};
    const double before = peakResidentMiB();

    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        manager.session().waitForSessionWrites();
        manager.updateCurrentTabContent(texts[round++ % 2]);
        state.ResumeTiming();
        if (save == Save::delayed)
            manager.session().saveSessionInBackground();
        else
            manager.session().saveSessionNow();
    }
    manager.session().waitForSessionWrites();
    if (manager.session().hasSessionStateChanged())
        state.SkipWithError("the session was not written");
    state.counters["tab_MiB"] = double(state.range(0));
    state.counters["peak_rss_growth_MiB"] = peakResidentMiB() - before;
}

void BM_DelayedSessionSave_MainThread(benchmark::State& state) { saveSession(state, Save::delayed); }
BENCHMARK(BM_DelayedSessionSave_MainThread)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SessionSaveAtQuit(benchmark::State& state) { saveSession(state, Save::atQuit); }
BENCHMARK(BM_SessionSaveAtQuit)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

// The JSON alone.
void BM_SessionSnapshotToJson(benchmark::State& state)
{
    SavedTab tab;
    tab.content = text(state.range(0), u'a');
    const SessionSnapshot snapshot{{tab}, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(snapshot.toJson());
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_SessionSnapshotToJson)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
