#pragma once

#include "platform/alerts.h"
#include "platform/file_panels.h"

#include <QString>
#include <QTemporaryDir>

namespace benchmark {
class State;
}

namespace qm {

// Every panel answers "cancelled": benchmarks never wait for a person.
class NoPanels : public FilePanels {
public:
    std::optional<QString> chooseFileToOpen(const FilePanelRequest&) override { return std::nullopt; }
    std::optional<QString> chooseSaveLocation(const FilePanelRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const FilePanelRequest&) override { return std::nullopt; }
};

// Every question answers with its first button.
class NoAlerts : public Alerts {
public:
    int ask(const AlertRequest&) override { return 0; }
};

// The process's peak resident memory so far, in MiB.
double peakResidentMiB();
// The process's resident memory now, in MiB.
double residentMiB();

// Writes `text` as UTF-8 to `path`; a failure ends the program.
void writeTextFile(const QString& path, const QString& text);

// A home of its own, named after `name`, so a run touches none of the user's
// files or settings: HOME and the XDG folders point into it from the first call.
QTemporaryDir& privateHome(const QString& name);

// Runs a shell command once per iteration, its output discarded; a failure
// ends the benchmark with an error.
void runCommand(benchmark::State& state, const QString& command);

// Runs the benchmarks the command line selects; the caller first makes the Qt
// application object its benchmarks need.
int runBenchmarks(int& argc, char** argv);

}
