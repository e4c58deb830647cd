/*
 * Makes the row of file and tab buttons and passes each click to the tab manager. Actions that may
 * open a panel are put off until the click is over, while the others run at once. Buttons keep
 * their symbol's name so that their icons can be redrawn in each theme's text color, and the
 * restore button follows the tab manager's signals.
 */
#include "shell/text_editor_file_buttons.h"

#include "platform/symbol_icons.h"
#include "state/theme_manager.h"
#include "shell/toolbar_button.h"
#include "text_editor/model/tab_manager.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>

namespace qm {

TextEditorFileButtons::TextEditorFileButtons(TabManager& tabManager, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , m_tabManager(tabManager)
    , m_themeManager(themeManager)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Open, Save and Save As may show a panel: they run after the click is done.
    QToolButton* open = addButton(QStringLiteral("folder"), QStringLiteral("Open"), QStringLiteral("Open File"));
    // The widget is the timer's context, so a pending call is dropped if the widget is destroyed
    // first.
    connect(open, &QToolButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { m_tabManager.openFile(); }); });
    QToolButton* save = addButton(QStringLiteral("square.and.arrow.down"), QStringLiteral("Save"), QStringLiteral("Save"));
    connect(save, &QToolButton::clicked, this, [this] {
        // The selected index is read when the deferred call runs, not at the click, so the tab
        // saved is the one selected by then.
        QTimer::singleShot(0, this, [this] { m_tabManager.saveTab(m_tabManager.selectedTabIndex()); });
    });
    QToolButton* saveAs = addButton(QStringLiteral("square.and.pencil"), QStringLiteral("Save As"), QStringLiteral("Save As"));
    connect(saveAs, &QToolButton::clicked, this, [this] {
        QTimer::singleShot(0, this, [this] { m_tabManager.saveTabAs(m_tabManager.selectedTabIndex()); });
    });
    QToolButton* newTab = addButton(QStringLiteral("plus"), QStringLiteral("New Tab"), QStringLiteral("New Tab"));
    connect(newTab, &QToolButton::clicked, &m_tabManager, &TabManager::newTab);
    QToolButton* close = addButton(QStringLiteral("xmark"), QStringLiteral("Close Tab"), QStringLiteral("Close Tab"));
    // Runs inside the click, so the index is that of the tab selected at that moment.
    connect(close, &QToolButton::clicked, this, [this] { m_tabManager.requestCloseTab(m_tabManager.selectedTabIndex()); });
    m_restore = addButton(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Restore tabs from the previous session"),
                          QStringLiteral("Session Restore"));
    m_restore->setText(QStringLiteral("Session Restore"));
    // The only button here that shows its text beside the icon; the others rely on icon and
    // tooltip.
    m_restore->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_restore, &QToolButton::clicked, &m_tabManager, &TabManager::restorePreviousSession);

    // Either signal can change whether a restore is possible, so both lead to the same check.
    connect(&m_tabManager, &TabManager::hasChangedThisLaunchChanged, this, &TextEditorFileButtons::updateRestoreButton);
    connect(&m_tabManager, &TabManager::previousSessionChanged, this, &TextEditorFileButtons::updateRestoreButton);
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &TextEditorFileButtons::applyTheme);
    // The signals tell only of later changes, so icons and the restore button get their first
    // state here, once all buttons exist.
    applyTheme();
    updateRestoreButton();
}

QToolButton* TextEditorFileButtons::addButton(const QString& symbol, const QString& help, const QString& accessibleName)
{
    QToolButton* button = makeToolbarButton(this, help, accessibleName);
    button->setProperty("symbolName", symbol);
    // Buttons stand from left to right in the order they are added.
    layout()->addWidget(button);
    m_buttons.append(button);
    return button;
}

void TextEditorFileButtons::applyTheme()
{
    const QColor color = m_themeManager.currentColors().text;
    for (QToolButton* button : m_buttons)
        button->setIcon(SymbolIcons::icon(button->property("symbolName").toString(), color));
}

void TextEditorFileButtons::updateRestoreButton() { m_restore->setEnabled(m_tabManager.canRestorePreviousSession()); }

}
