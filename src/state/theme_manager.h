#pragma once

#include "state/theme_colors.h"

#include <QObject>
#include <QString>

#include <optional>

namespace qm {

class SettingsStore;

// The current theme of the whole program, remembered under "selectedTheme".
class ThemeManager : public QObject {
    Q_OBJECT
public:
    enum class Theme { light, dark };
    static QString rawValue(Theme theme);
    static std::optional<Theme> themeFromRawValue(const QString& raw);
    static QList<Theme> allThemes() { return {Theme::light, Theme::dark}; }

    // Reads the stored theme: exactly "dark" gives dark, anything else light.
    explicit ThemeManager(SettingsStore& settings, QObject* parent = nullptr);

    Theme currentTheme() const { return m_currentTheme; }
    // Publishes the new value, then stores it, even when it is already current.
    void setCurrentTheme(Theme theme);
    void toggleTheme();

    static ThemeColors colors(Theme theme);
    ThemeColors currentColors() const { return colors(m_currentTheme); }

signals:
    void currentThemeChanged(ThemeManager::Theme theme);

private:
    void saveTheme();

    SettingsStore& m_settings;
    Theme m_currentTheme = Theme::light;
};

}
