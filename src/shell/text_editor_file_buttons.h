#pragma once

#include <QWidget>

class QToolButton;

namespace qm {

class TabManager;
class ThemeManager;

// The text editor's buttons in the window toolbar: Open, Save, Save As, New
// Tab, Close Tab and Session Restore (only while the previous run left tabs
// and nothing changed in this one).
class TextEditorFileButtons : public QWidget {
    Q_OBJECT
public:
    TextEditorFileButtons(TabManager& tabManager, ThemeManager& themeManager, QWidget* parent = nullptr);

    QList<QToolButton*> buttons() const { return m_buttons; }
    QToolButton* restoreButton() const { return m_restore; }

private:
    QToolButton* addButton(const QString& symbol, const QString& help, const QString& accessibleName);
    void applyTheme();
    void updateRestoreButton();

    TabManager& m_tabManager;
    ThemeManager& m_themeManager;
    QList<QToolButton*> m_buttons;
    QToolButton* m_restore = nullptr;
};

}
