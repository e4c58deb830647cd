// A large organisation: importing a document of 100 000 assignments and as
// many order entries, and starting with an organisation file of that size
// (and one of about 100 MB): how long until the notes are listed, until the
// organisation is in memory, and the longest the main thread was kept from
// its loop meanwhile.
#include "support/bench_support.h"
#include "support/main_thread_watch.h"

#include "notes/workspace/notes_organization_store.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace qm {

namespace {

const QByteArray kHeading = "6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E";

// A document (or file) of `entries` notes, every one assigned and ordered;
// the notes need not exist, as in a document from another machine.
QByteArray organization(int entries, bool exportDocument)
{
    QByteArray out = exportDocument ? "{\"version\":1," : "{";
    out += R"("headings":[{"id":")" + kHeading + R"(","title":"Work"}],"noteAssignments":{)";
    for (int i = 0; i < entries; ++i)
        out += (i ? "," : "") + QByteArray(R"("Folder )") + QByteArray::number(i % 100) + R"(\/note )"
            + QByteArray::number(i) + R"(.md":")" + kHeading + '"';
    out += R"(},"noteOrder":[)";
    for (int i = 0; i < entries; ++i)
        out += (i ? "," : "") + QByteArray(R"("Folder )") + QByteArray::number(i % 100) + R"(\/note )"
            + QByteArray::number(i) + R"(.md")";
    out += "]}";
    return out;
}

struct Workspace {
    QTemporaryDir temporary;
    std::unique_ptr<SettingsStore> settings;
    QString folder;

    Workspace()
    {
        settings = std::make_unique<SettingsStore>(temporary.filePath(QStringLiteral("settings.conf")));
        folder = temporary.filePath(QStringLiteral("Notes"));
        QDir().mkpath(folder);
        QFile note(folder + QStringLiteral("/first.md"));
        note.open(QIODevice::WriteOnly);
        note.write("a note");
    }
    std::unique_ptr<NotesWorkspaceModel> model() const
    {
        NotesWorkspaceModel::Options options;
        options.defaultFolder = folder;
        options.observeApplication = false;
        return std::make_unique<NotesWorkspaceModel>(*settings, options);
    }
};

void BM_Import(benchmark::State& state)
{
    Workspace workspace;
    const QByteArray document = organization(int(state.range(0)), true);
    auto model = workspace.model();
    model->loadWorkspace();
    for (auto _ : state) {
        if (const Result<> imported = model->importOrganization(document); !imported)
            state.SkipWithError(imported.error().description.toStdString().c_str());
    }
    state.SetBytesProcessed(state.iterations() * document.size());
    state.counters["peakMiB"] = peakResidentMiB();
}
BENCHMARK(BM_Import)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loads a folder whose organisation file holds `entries` notes, until the
// organisation is in memory. Manual time: the whole wait.
void BM_StartWithLargeFile(benchmark::State& state)
{
    Workspace workspace;
    const QByteArray file = organization(int(state.range(0)), false);
    const QString path = NotesOrganizationStore::path(workspace.folder);
    MainThreadWatch watch;
    double listedMs = 0;
    for (auto _ : state) {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(file);
        out.close();
        auto model = workspace.model();
        QElapsedTimer clock;
        clock.start();
        watch.start();
        model->loadWorkspace();
        listedMs = double(clock.nsecsElapsed()) / 1e6;
        while (model->headings().isEmpty() && model->errorMessage().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!model->errorMessage().isEmpty())
            state.SkipWithError(model->errorMessage().toStdString().c_str());
    }
    state.counters["fileMB"] = double(file.size()) / 1e6;
    state.counters["notesListedMs"] = listedMs;
    state.counters["mainThreadMaxMs"] = watch.longestMs();
    state.counters["mainThreadMaxCpuMs"] = watch.longestCpuMs();
    state.counters["peakMiB"] = peakResidentMiB();
}
BENCHMARK(BM_StartWithLargeFile)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}

}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return qm::runBenchmarks(argc, argv);
}
