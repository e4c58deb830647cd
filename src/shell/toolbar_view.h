#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace qm {

class ThemeManager;

// The row of buttons above both panes: the text editor's file buttons (while
// its pane is shown), the pane switch, the theme toggle and the settings button.
class ToolbarView : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarView(ThemeManager& themeManager, QWidget* parent = nullptr);

    // The text editor's file buttons, shown only while the text-editor pane is.
    void setTextEditorButtons(QWidget* buttons);
    void setShowsNotesView(bool showsNotesView);

    QToolButton* paneSwitchButton() const { return m_paneSwitch; }
    QToolButton* themeToggleButton() const { return m_themeToggle; }
    QToolButton* settingsButton() const { return m_settings; }

signals:
    void paneSwitchRequested();
    void settingsRequested();

private:
    void applyTheme();

    ThemeManager& m_themeManager;
    QHBoxLayout* m_layout = nullptr;
    QWidget* m_textEditorButtons = nullptr;
    QToolButton* m_paneSwitch = nullptr;
    QToolButton* m_themeToggle = nullptr;
    QToolButton* m_settings = nullptr;
    bool m_showsNotesView = false;
};

}
