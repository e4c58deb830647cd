// The real application starting with a large previous session, as a user
// finds it after a run that left hundreds of megabytes of unsaved text:
//   bench_text_editor_session_harness [MEBIBYTES]
// Writes such a session (in a home of its own, so the user's session is never
// touched), starts the window and reports how long the window took
// to show, how long the session took to load while the window was up, and how
// long Session Restore then kept the event loop busy. Quits when done.
#include "support/bench_support.h"

#include "platform/dialog_file_panels.h"
#include "platform/memory_allocator.h"
#include "platform/message_box_alerts.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"
#include "text_editor/model/session_snapshot.h"
#include "text_editor/model/tab_manager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace qm;

namespace {

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Four untitled tabs of unsaved text, `mebibytes` in all, and a hundred small ones.
void writeSession(int mebibytes)
{
    SessionSnapshot snapshot;
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; 0123456789.\n");
    for (int i = 0; i < 4; ++i) {
        SavedTab tab;
        tab.content = line.repeated(qsizetype(mebibytes) * (1 << 20) / 4 / line.size());
        tab.isEdited = true;
        tab.encoding = TextFileEncoding::utf8;
        snapshot.tabs.append(tab);
    }
    for (int i = 0; i < 100; ++i) {
        SavedTab tab;
        tab.content = QStringLiteral("note %1\n").arg(i);
        tab.isEdited = true;
        snapshot.tabs.append(tab);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/previous-session.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(snapshot.toJson()) < 0)
        std::abort();
}

}

int main(int argc, char** argv)
{
    giveLargeBlocksMemoryOfTheirOwn();
    privateHome(QStringLiteral("session-harness"));
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    writeSession(argc > 1 ? std::atoi(argv[1]) : 200);

    QElapsedTimer sinceStart;
    sinceStart.start();
    DialogFilePanels panels;
    MessageBoxAlerts alerts;
    QuillmereApp app(SettingsStore::standard(), panels, alerts);
    app.mainWindow().show();
    TabManager& tabs = app.tabManager();
    QTimer::singleShot(0, [&] {
        std::printf("window shown: %lld ms\n", sinceStart.elapsed());
        std::fflush(stdout);
        auto restore = [&] {
            std::printf("session loaded, restore enabled: %lld ms after start\n", sinceStart.elapsed());
            QElapsedTimer restoring;
            restoring.start();
            tabs.restorePreviousSession();
            QTimer::singleShot(0, [&, restoring] {
                std::printf("restore: %lld ms until the event loop was free, %lld tabs; peak memory %.0f MiB\n",
                            restoring.elapsed(), qlonglong(tabs.tabs().size()), peakMiB());
                std::fflush(stdout);
                QApplication::quit();
            });
        };
        if (tabs.canRestorePreviousSession())
            restore();
        else
            QObject::connect(&tabs, &TabManager::previousSessionChanged, restore);
    });
    return QApplication::exec();
}
