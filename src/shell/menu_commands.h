#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace qm {

class FindState;
class TabManager;
class ThemeManager;
class ZoomState;

// The main window's menus. The file commands always act on the text
// editor's tabs and Find and the zoom commands on the shared state, whichever
// pane is shown; the Edit items act on the focused text view or field.
class MenuCommands : public QObject {
    Q_OBJECT
public:
    MenuCommands(QMainWindow& window, ThemeManager& themeManager, TabManager& tabManager, FindState& findState,
                 ZoomState& zoomState);

    std::function<void()> onSettings;

    // The command with this title (as shown, without mnemonics); null when none.
    QAction* action(const QString& title) const;

private:
    QAction* add(QMenu* menu, const QString& title, const QList<QKeySequence>& shortcuts,
                 const std::function<void()>& run);

    TabManager& m_tabManager;
    FindState& m_findState;
    ZoomState& m_zoomState;
    QList<QAction*> m_actions;
};

}
