/*
 * Builds the File, Edit and View menus and routes each command to its target when it is triggered.
 * File commands go to the tab manager through a zero-length timer, Edit commands mostly go by name
 * to whichever widget has focus at that moment, and Find and zoom change the shared state
 * directly. Each item is made through add, which also records it so that action can find it by
 * title. The tab manager and both states are held by reference and must outlive this object.
 */
#include "shell/menu_commands.h"

#include "shell/indent_selection.h"
#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"
#include "state/zoom_state.h"
#include "text_editor/model/tab_manager.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace qm {

namespace {
// Runs an edit command on the focused widget when it has one (text views and fields do).
void sendToFocusWidget(const char* slot)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    // The lookup needs the full signature, such as "undo()", while invokeMethod takes the bare
    // name. Checking first makes the command do nothing on a widget without that method, instead
    // of logging a failed call.
    const QByteArray signature = QByteArray(slot) + "()";
    if (focused->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focused, slot);
}
}

MenuCommands::MenuCommands(QMainWindow& window, ThemeManager& themeManager, TabManager& tabManager,
                           FindState& findState, ZoomState& zoomState)
    : QObject(&window)
    , m_tabManager(tabManager)
    , m_findState(findState)
    , m_zoomState(zoomState)
{
    QMenuBar* bar = window.menuBar();
    const auto applyTheme = [bar, &themeManager] {
        const ThemeColors colors = themeManager.currentColors();
        ThemePalette::apply(bar, colors);
        ThemePalette::fillBackground(bar, colors.tabBackground);
    };
    connect(&themeManager, &ThemeManager::currentThemeChanged, bar, applyTheme);
    // The signal reports only later changes, so the first colors are applied by hand.
    applyTheme();

    // The tab manager's operations may show a panel: they run after the menu has closed.
    const auto later = [this](std::function<void()> run) {
        // `run` is copied because the inner function outlives this call. With `this` as the
        // timer's context, a pending command is dropped if the object is destroyed first.
        return [this, run] { QTimer::singleShot(0, this, run); };
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("Open\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_O)}, later([this] { m_tabManager.openFile(); }));
    file->addSeparator();
    // The selected index is read when the timer fires, not when the menu is built, so the command
    // acts on the tab selected then.
    add(file, QStringLiteral("Save"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
        later([this] { m_tabManager.saveTab(m_tabManager.selectedTabIndex()); }));
    add(file, QStringLiteral("Save As\u2026"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        later([this] { m_tabManager.saveTabAs(m_tabManager.selectedTabIndex()); }));
    file->addSeparator();
    // `onSettings` is looked up on each trigger, so it may be set after construction; while it is
    // empty the command does nothing.
    add(file, QStringLiteral("Settings\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_Comma)}, [this] {
        if (onSettings)
            onSettings();
    });
    file->addSeparator();
    QAction* quit = add(file, QStringLiteral("Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)}, [] { QApplication::quit(); });
    // On macOS this role moves the item to the application menu.
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    add(edit, QStringLiteral("Undo"), {QKeySequence::Undo}, [] { sendToFocusWidget("undo"); });
    // Redo takes the platform's full list of shortcuts, since some platforms have several, such as
    // Ctrl+Y and Ctrl+Shift+Z on Windows. The neighbouring items take just the primary one.
    add(edit, QStringLiteral("Redo"), QKeySequence::keyBindings(QKeySequence::Redo), [] { sendToFocusWidget("redo"); });
    edit->addSeparator();
    add(edit, QStringLiteral("Cut"), {QKeySequence::Cut}, [] { sendToFocusWidget("cut"); });
    add(edit, QStringLiteral("Copy"), {QKeySequence::Copy}, [] { sendToFocusWidget("copy"); });
    add(edit, QStringLiteral("Paste"), {QKeySequence::Paste}, [] { sendToFocusWidget("paste"); });
    add(edit, QStringLiteral("Select All"), {QKeySequence::SelectAll}, [] { sendToFocusWidget("selectAll"); });
    edit->addSeparator();
    add(edit, QStringLiteral("Indent Selection"), {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)},
        [] { IndentSelection::indentFocusedWidget(QApplication::focusWidget()); });
    edit->addSeparator();
    add(edit, QStringLiteral("Find\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { m_findState.setPresented(true); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    // On many keyboards plus is the shifted equals key, so the second shortcut lets Ctrl and that
    // key zoom in without Shift.
    add(view, QStringLiteral("Zoom In"),
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        [this] { m_zoomState.zoomIn(); });
    add(view, QStringLiteral("Zoom Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { m_zoomState.zoomOut(); });
    add(view, QStringLiteral("Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { m_zoomState.actualSize(); });
}

QAction* MenuCommands::add(QMenu* menu, const QString& title, const QList<QKeySequence>& shortcuts,
                           const std::function<void()>& run)
{
    QAction* action = menu->addAction(title);
    action->setShortcuts(shortcuts);
    // With `this` as the context, the connection ends with this object, so `run` can't use its
    // members afterwards.
    connect(action, &QAction::triggered, this, run);
    m_actions.append(action);
    return action;
}

QAction* MenuCommands::action(const QString& title) const
{
    // The match is exact, so "Open" does not find "Open…". The menus themselves are not in the
    // list, and the first match wins if titles repeat.
    for (QAction* action : m_actions)
        if (action->text() == title)
            return action;
    return nullptr;
}

}
