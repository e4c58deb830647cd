// Cost of a safe save: write to a temporary file, flush, rename.
#include "platform/atomic_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace qm {

static void BM_AtomicWrite(benchmark::State& state)
{
    // The folder and path are made once, outside the timed loop, so after the first write each
    // later one meets a file already there.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.txt"));
    const QByteArray bytes(state.range(0), 'x');
    for (auto _ : state) {
        if (const Result<> written = AtomicFile::write(path, bytes); !written)
            state.SkipWithError(written.error().description.toUtf8().constData());
    }
    // Counts only the payload: ten runs of 4096 bytes make 40960 bytes processed.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AtomicWrite)->Arg(4 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}

using namespace qm;

BENCHMARK_MAIN();
