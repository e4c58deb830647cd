#pragma once

#include "support/bench_support.h"

#include "platform/settings_store.h"
#include "shell/quillmere_app.h"

#include <QString>

#include <functional>
#include <memory>

namespace qm {

// The program's window showing the notes in `folder`, with settings of its
// own and nobody to answer a panel or an alert; `prepare` sets further
// settings before the program reads them.
class BenchNotesWindow {
public:
    BenchNotesWindow(const QString& settingsPath, const QString& folder,
                     const std::function<void(SettingsStore&)>& prepare = {});

    QuillmereApp& app() { return *m_app; }

private:
    SettingsStore m_settings;
    NoPanels m_panels;
    NoAlerts m_alerts;
    std::unique_ptr<QuillmereApp> m_app;
};

}
