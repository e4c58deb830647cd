#pragma once

#include "shell/main_window.h"
#include "shell/quillmere_app.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qm {

// The whole application as the shell tests drive it: its own settings,
// scripted panels and alerts, and a temporary folder for files.
struct TestApp {
    // `prepare` sets what the application finds in its settings at start.
    explicit TestApp(const std::function<void(SettingsStore&)>& prepare = {})
        : app(prepared(settings, prepare), panels, alerts)
    {
    }

    // Shows the main window and waits until it is on screen.
    MainWindow& showWindow()
    {
        app.mainWindow().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app.mainWindow()));
        return app.mainWindow();
    }
    // Writes a file in the temporary folder; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) { return TestFiles::writeIn(folder.path(), name, bytes); }

    QTemporaryDir folder;
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app;

private:
    static SettingsStore& prepared(TemporarySettings& settings, const std::function<void(SettingsStore&)>& prepare)
    {
        if (prepare)
            prepare(settings.store());
        return settings.store();
    }
};

}
