#include "support/bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <sys/resource.h>

namespace qm {

double peakResidentMiB()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void runCommand(benchmark::State& state, const QString& command)
{
    const QByteArray line = command.toLocal8Bit() + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(line.constData()) != 0)
            state.SkipWithError("command failed");
    }
}

int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}
