/*
 * Starts the desktop application and runs its event loop until it quits. Termination signals take
 * a detour: the handler writes one byte to a socket pair, and a notifier in the event loop reads
 * it and calls quit(), so exec() returns and main's objects are destroyed in the usual way.
 */
#include "platform/memory_allocator.h"
#include "platform/message_box_alerts.h"
#include "platform/dialog_file_panels.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed; Qt must
// not be touched here.
void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto ignored = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop normally, so the models' quit work runs.
void routeTerminationSignalsToQuit(QApplication& application)
{
    // Without a socket pair no handler is installed, and the signals keep their previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char byte = 0;
        [[maybe_unused]] auto ignored = ::read(g_signalPipe[0], &byte, 1);
        QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
}

int main(int argc, char** argv)
{
    qm::giveLargeBlocksMemoryOfTheirOwn();
    QApplication application(argc, argv);
    // Qt derives default settings and data paths from these names, so they are set before the
    // settings store is created.
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    routeTerminationSignalsToQuit(application);

    // Declared before `app`, so both outlive it.
    qm::DialogFilePanels panels;
    qm::MessageBoxAlerts alerts;
    qm::QuillmereApp app(qm::SettingsStore::standard(), panels, alerts);
    app.mainWindow().show();
    return QApplication::exec();
}
