#pragma once

#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/zoom_state.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"
#include "text_editor/model/tab_manager.h"

#include <QTemporaryDir>

#include <memory>

namespace qm {

// The models the text-editor views work with, in temporary folders.
struct TextEditorModels {
    TextEditorModels()
        : theme(settings.store())
    {
        TabManager::Options options;
        options.sessionFilePath = folder.filePath(QStringLiteral("previous-session.json"));
        // Keeps the manager from writing a session when the test program quits.
        options.savesSessionAtQuit = false;
        tabManager = std::make_unique<TabManager>(settings.store(), panels, alerts, options);
    }

    // Writes a file in the temporary folder; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) { return TestFiles::writeIn(folder.path(), name, bytes); }

    // Order matters: settings must precede the theme that reads its store, and the manager comes
    // last so that it is destroyed before the objects it was given.
    QTemporaryDir folder;
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    ThemeManager theme;
    FindState findState;
    ZoomState zoomState;
    std::unique_ptr<TabManager> tabManager;
};

}
