#include "shell/settings_window.h"

#include "state/theme_manager.h"
#include "state/theme_palette.h"

namespace qm {

SettingsWindow::SettingsWindow(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_themeManager(themeManager)
{
    setWindowTitle(QStringLiteral("Settings"));
    resize(460, 320);
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &SettingsWindow::applyTheme);
    applyTheme();
}

void SettingsWindow::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.background);
}

}
