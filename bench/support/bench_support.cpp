/*
 * Measures the process's memory, prepares files and a private home, and runs shell commands or the
 * selected benchmarks for the programs that link it. The memory figures come from the kernel: the
 * peak from getrusage, the present size from /proc. The environment changes apply to the whole
 * process and to commands it starts afterwards, so privateHome belongs before any code that looks
 * up those folders.
 */
#include "support/bench_support.h"

#include "platform/memory_allocator.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

namespace qm {

double peakResidentMiB()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // This is a high-water mark that never falls, so a benchmark also sees the peak of whatever
    // ran before it in the same process.
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void writeTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

QTemporaryDir& privateHome(const QString& name)
{
    // Created once, by the first call: later calls return the same folder whatever name they pass.
    // Being static, it lasts until the program exits.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quillmere-") + name + QStringLiteral("-XXXXXX"));
    const QByteArray root = QFile::encodeName(home.path());
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    return home;
}

double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // Both values count pages, and the second is the resident part. With 4096-byte pages, 25
        // 600 resident pages give 100 MiB. A failed open or parse yields 0.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
    // As in the program, where it is the first thing done.
    giveLargeBlocksMemoryOfTheirOwn();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}
