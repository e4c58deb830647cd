#pragma once

#include <QWidget>

namespace qm {

class ThemeManager;

// The settings window; it shares the one theme manager with the main window.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(ThemeManager& themeManager, QWidget* parent = nullptr);

private:
    void applyTheme();

    ThemeManager& m_themeManager;
};

}
