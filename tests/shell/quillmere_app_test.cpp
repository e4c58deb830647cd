#include "shell/content_view.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"
#include "shell/settings_window.h"
#include "shell/state/find_state.h"
#include "shell/state/theme_manager.h"
#include "shell/state/zoom_state.h"
#include "shell/toolbar_view.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(QuillmereApp, CreatesEachSharedModelOnceWithFreshFindAndZoom)
{
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app(settings.store(), panels, alerts);

    ThemeManager* theme = &app.themeManager();
    app.mainWindow();
    EXPECT_EQ(&app.themeManager(), theme);
    EXPECT_FALSE(app.findState().isPresented());
    EXPECT_EQ(app.zoomState().fontSize(), 12.0);
}

TEST(QuillmereApp, TheSettingsWindowSharesTheMainWindowsTheme)
{
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    QuillmereApp app(settings.store(), panels, alerts);
    MainWindow& window = app.mainWindow();

    QTest::mouseClick(window.content()->toolbar()->settingsButton(), Qt::LeftButton);
    ASSERT_NE(app.settingsWindow(), nullptr);
    EXPECT_TRUE(app.settingsWindow()->isVisible());

    app.themeManager().toggleTheme();
    EXPECT_EQ(app.settingsWindow()->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.content()->palette().color(QPalette::Window), ThemeColors::dark().background);
}
