/*
 * Holds the current theme, reads it once from the settings at construction and writes it back on
 * each set. Toggling goes through setCurrentTheme() as well, so a switch is signalled and stored
 * the same way whichever call made it.
 */
#include "state/theme_manager.h"

#include "platform/settings_store.h"

namespace qm {

namespace {
const QString kSelectedThemeKey = QStringLiteral("selectedTheme");
}

QString ThemeManager::rawValue(Theme theme)
{
    return theme == Theme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Gives none for an unknown string, unlike the constructor, which falls back to light.
std::optional<ThemeManager::Theme> ThemeManager::themeFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("light"))
        return Theme::light;
    if (raw == QLatin1String("dark"))
        return Theme::dark;
    return std::nullopt;
}

ThemeManager::ThemeManager(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_currentTheme = m_settings.string(kSelectedThemeKey) == QLatin1String("dark") ? Theme::dark : Theme::light;
}

void ThemeManager::setCurrentTheme(Theme theme)
{
    // The field changes before the signal, so slots that ask for currentColors() get the new
    // theme. saveTheme() reads the field again, so if a slot sets another theme meanwhile, that
    // one is stored.
    m_currentTheme = theme;
    emit currentThemeChanged(theme);
    saveTheme();
}

void ThemeManager::toggleTheme() { setCurrentTheme(m_currentTheme == Theme::light ? Theme::dark : Theme::light); }

ThemeColors ThemeManager::colors(Theme theme)
{
    return theme == Theme::dark ? ThemeColors::dark() : ThemeColors::light();
}

void ThemeManager::saveTheme() { m_settings.setValue(kSelectedThemeKey, rawValue(m_currentTheme)); }

}
