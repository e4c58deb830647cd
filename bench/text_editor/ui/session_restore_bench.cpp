// Session Restore with many tabs, in the real window: from the click until
// the event loop has nothing left to do (the tab strip and the editor built).
// Each tab belongs to a one-line file; half of them hold unsaved text.
#include "support/bench_support.h"
#include "platform/file_timestamp.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"
#include "text_editor/model/session_snapshot.h"
#include "text_editor/model/tab_manager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace qm {

namespace {

// A previous session of `count` tabs, each the file it names.
void writeSession(const QString& folder, int count)
{
    QDir().mkpath(folder + QStringLiteral("/files"));
    SessionSnapshot snapshot;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/files/tab%1.txt").arg(i);
        const QByteArray line = QStringLiteral("line of tab %1\n").arg(i).toUtf8();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size())
            std::abort();
        // Closing flushes the line to disk before the modification time is read below, so the
        // snapshot records the time of the finished file.
        file.close();
        SavedTab tab;
        // Odd tabs are the unsaved ones: tab 1 holds "edited line of tab 1" while its file says
        // "line of tab 1", and tab 0 matches its file.
        tab.isEdited = i % 2 == 1;
        tab.content = tab.isEdited ? QStringLiteral("edited line of tab %1\n").arg(i) : QString::fromUtf8(line);
        tab.fileURL = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        if (const Result<FileTimestamp> date = FileInfo::modificationTime(path))
            tab.fileModificationDate = *date;
        tab.encoding = TextFileEncoding::utf8;
        snapshot.tabs.append(tab);
    }
    // This folder has to agree with XDG_DATA_HOME plus the application name set in main(), and
    // with the path the model-only benchmark passes in its options.
    QDir().mkpath(folder + QStringLiteral("/data/Quillmere"));
    QFile session(folder + QStringLiteral("/data/Quillmere/previous-session.json"));
    if (!session.open(QIODevice::WriteOnly) || session.write(snapshot.toJson()) < 0)
        std::abort();
}

// Timed by hand: making and removing thousands of files around it is not restoring.
void BM_SessionRestore(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    writeSession(folder.path(), count);
    // Set before the application object is built, so that its standard data location falls inside
    // the temporary folder.
    qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit());
    for (auto _ : state) {
        SettingsStore settings(folder.filePath(QStringLiteral("settings.conf")));
        NoPanels panels;
        NoAlerts alerts;
        auto app = std::make_unique<QuillmereApp>(settings, panels, alerts);
        app->mainWindow().resize(1000, 700);
        app->mainWindow().show();
        // Loading the saved session is waited for here, off the clock, so that only restoring it
        // is measured.
        app->tabManager().session().waitForPreviousSession();
        if (!QTest::qWaitForWindowExposed(&app->mainWindow()) || !app->tabManager().canRestorePreviousSession()) {
            state.SkipWithError("no previous session to restore");
            return;
        }
        // Handles what showing the window left in the queue, which would otherwise count toward
        // the restore.
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        app->tabManager().restorePreviousSession();
        // Work that the restore posted for later, such as layout and repainting, belongs to the
        // measured time, so it is run before the clock is read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Google Benchmark takes manual time in seconds: 2,500,000 ns becomes 0.0025.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);

        if (app->tabManager().tabs().size() != count)
            state.SkipWithError("the tabs were not restored");
        // Pending writes finish while the application and the temporary folder still exist; the
        // time is already recorded, so this wait does not count.
        app->tabManager().session().waitForSessionWrites();
    }
    state.counters["tabs"] = count;
}

// One iteration a run, because the session is written once, before the loop. Manual time makes the
// report use the value set in the loop instead of the time of the whole body.
BENCHMARK(BM_SessionRestore)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The tab manager alone: reading the snapshot's files and making the tabs.
void BM_SessionRestoreModelOnly(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    writeSession(folder.path(), count);
    for (auto _ : state) {
        SettingsStore settings(folder.filePath(QStringLiteral("settings.conf")));
        NoPanels panels;
        NoAlerts alerts;
        TabManager::Options options;
        // The path is given outright, so this benchmark does not depend on XDG_DATA_HOME.
        options.sessionFilePath = folder.path() + QStringLiteral("/data/Quillmere/previous-session.json");
        options.savesSessionAtQuit = false;
        TabManager manager(settings, panels, alerts, options);
        manager.session().waitForPreviousSession();
        QElapsedTimer clock;
        clock.start();
        manager.restorePreviousSession();
        // No events are processed before the clock is read, so work left to the event loop is not
        // included, unlike in BM_SessionRestore.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["tabs"] = count;
}

BENCHMARK(BM_SessionRestoreModelOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}

}

using namespace qm;

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when QApplication is constructed, so the default must be in
    // place first. A value already in the environment wins, which allows a run on a real display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    return runBenchmarks(argc, argv);
}
