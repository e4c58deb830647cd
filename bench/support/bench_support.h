#pragma once

#include "platform/file_panels.h"

namespace qm {

// Every panel answers "cancelled": benchmarks never wait for a person.
class NoPanels : public FilePanels {
public:
    std::optional<QString> chooseFileToOpen(const FilePanelRequest&) override { return std::nullopt; }
    std::optional<QString> chooseSaveLocation(const FilePanelRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const FilePanelRequest&) override { return std::nullopt; }
};

// The process's peak resident memory so far, in MiB.
double peakResidentMiB();

// Runs the benchmarks the command line selects; the caller first makes the Qt
// application object its benchmarks need.
int runBenchmarks(int& argc, char** argv);

}
