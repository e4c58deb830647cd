#pragma once

#include <QObject>
#include <QPalette>

namespace qm {

class ThemeManager;

// Keeps the application's palette on the current theme, so every window and
// dialog the program opens (file panels, alerts, the settings window) takes
// the theme's colors, also those that no view of ours builds.
class ApplicationPalette : public QObject {
    Q_OBJECT
public:
    explicit ApplicationPalette(ThemeManager& themeManager, QObject* parent = nullptr);
    // Gives the application the palette it had before.
    ~ApplicationPalette() override;

private:
    void apply();

    ThemeManager& m_themeManager;
    QPalette m_original;
};

}
