#pragma once

#include "platform/file_timestamp.h"
#include "platform/printed_lines.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"
#include "text_editor/model/tab_manager.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qm {

// A tab manager over a temporary folder with scripted panels, its printed
// lines collected, and delays short enough to wait for.
class TabManagerTest : public testing::Test {
protected:
    static constexpr auto kAutosaveDelay = std::chrono::milliseconds(60);
    static constexpr auto kSessionSaveDelay = std::chrono::milliseconds(30);

    void SetUp() override;
    void TearDown() override;

    // A new manager, as the next run would create it (the old one is gone).
    TabManager& restart();
    TabManager::Options options() const;

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString sessionPath() const { return path(QStringLiteral("appdata/previous-session.json")); }
    // Writes a file in the temporary folder; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;

    // Runs the event loop until `condition` holds (false after a timeout).
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 3000);
    // Runs the event loop until the tab's autosave has run or was dropped.
    bool waitForAutosave(const QUuid& id) const;

    // The lines printed since the last call.
    QStringList takePrinted();

    QTemporaryDir m_folder;
    TemporarySettings m_settings;
    ScriptedFilePanels m_panels;
    ScriptedAlerts m_alerts;
    std::unique_ptr<TabManager> m_manager;
    QStringList m_printed;

private:
    PrintedLines::Sink m_previousSink;
};

}
