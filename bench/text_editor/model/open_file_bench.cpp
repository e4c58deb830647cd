// Opening a 100 MiB text file into a tab: wall time, and the process's peak
// memory (reported once, from a fresh process, as the counters of the first run).
#include "support/bench_support.h"
#include "platform/file_panels.h"
#include "platform/settings_store.h"
#include "text_editor/model/tab_manager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace qm {

namespace {

// 104 857 600 bytes, a whole number of the 1 MiB chunks makeFile writes, so its loop ends after
// exactly 100 of them.
constexpr qsizetype kFileSize = 100 << 20;

QString makeFile(const QTemporaryDir& folder, const QByteArray& line)
{
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk;
    while (chunk.size() < (1 << 20))
        chunk += line;
    // Cuts the repeated lines to exactly 1 MiB, wherever that falls in a line. The mixed sample
    // line is 41 bytes and 1 048 576 = 25 575 × 41 + 1, so the cut comes right after a "C" and
    // splits no UTF-8 sequence. Check this again when changing that line: a split character would
    // put invalid UTF-8 at every seam.
    chunk.truncate(1 << 20);
    for (qsizetype written = 0; written < kFileSize; written += chunk.size())
        file.write(chunk);
    return path;
}

void openBigFile(benchmark::State& state, const QByteArray& line)
{
    QTemporaryDir folder;
    const QString path = makeFile(folder, line);
    SettingsStore settings(folder.filePath(QStringLiteral("settings.conf")));
    NoPanels panels;
    NoAlerts alerts;
    TabManager::Options options;
    // Keeps the session file in the temporary folder, which is removed with everything in it when
    // the function returns.
    options.sessionFilePath = folder.filePath(QStringLiteral("session.json"));
    options.savesSessionAtQuit = false;

    // Taken after the file is written and before the first open. The peak never falls, so the
    // difference from the later reading is what the opens added, and it shows only if they exceed
    // the earlier peak.
    const double before = peakResidentMiB();
    for (auto _ : state) {
        // A new manager for each round, so every open starts without the tab of the round before.
        // Building and destroying it is part of the measured time.
        TabManager manager(settings, panels, alerts, options);
        manager.openFile(path);
        if (manager.currentTab()->content.isEmpty())
            state.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(manager.tabs());
    }
    state.counters["file_MiB"] = double(kFileSize) / (1 << 20);
    state.counters["peak_rss_before_MiB"] = before;
    state.counters["peak_rss_after_MiB"] = peakResidentMiB();
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_OpenFile100MiB_Utf8Ascii(benchmark::State& state)
{
    openBigFile(state, "The quick brown fox jumps over the lazy dog; 0123456789.\n");
}
BENCHMARK(BM_OpenFile100MiB_Utf8Ascii)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenFile100MiB_Utf8Mixed(benchmark::State& state)
{
    // Mixes characters of one, two and three UTF-8 bytes and ends its lines with CR LF, so the
    // decoder cannot stay on a path for plain ASCII.
    openBigFile(state, "Caf\xC3\xA9 \xE2\x82\xAC 12, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\xAD\xE6\x96\x87 text.\r\n");
}
BENCHMARK(BM_OpenFile100MiB_Utf8Mixed)->Unit(benchmark::kMillisecond)->Iterations(5);

// The least any open must do, for comparison: read the bytes into fresh
// memory and widen them into a fresh string of UTF-16 units.
void BM_ReadAndWidenBaseline(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = makeFile(folder, "The quick brown fox jumps over the lazy dog; 0123456789.\n");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // Latin-1 maps each byte to one UTF-16 unit, so nothing is validated or combined: 100 MiB
        // of bytes become a 200 MiB string.
        QString text = QString::fromLatin1(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_ReadAndWidenBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

// Copying 100 MiB between two buffers already in memory.
void BM_Memcpy100MiB(benchmark::State& state)
{
    // Filling both buffers here touches their pages before timing starts, so the rounds measure
    // copying and not the first page faults.
    QByteArray source(kFileSize, 'x');
    QByteArray target(kFileSize, 'y');
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size_t(kFileSize));
        // Makes the compiler assume the copied bytes are read, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_Memcpy100MiB)->Unit(benchmark::kMillisecond);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
