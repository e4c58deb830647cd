/*
 * Sets the application palette at construction and on each theme change, deriving it from the
 * theme's colors and the palette saved beforehand, not from the previous theme's; the destructor
 * restores the saved one.
 */
#include "shell/application_palette.h"

#include "state/theme_manager.h"
#include "state/theme_palette.h"

#include <QApplication>

namespace qm {

ApplicationPalette::ApplicationPalette(ThemeManager& themeManager, QObject* parent)
    : QObject(parent)
    , m_themeManager(themeManager)
    , m_original(QApplication::palette())
{
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &ApplicationPalette::apply);
    apply();
}

ApplicationPalette::~ApplicationPalette() { QApplication::setPalette(m_original); }

void ApplicationPalette::apply()
{
    QApplication::setPalette(ThemePalette::palette(m_themeManager.currentColors(), m_original));
}

}
