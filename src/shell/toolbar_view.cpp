/*
 * Lays out the toolbar and keeps its labels, icons and file buttons in step with the shown pane
 * and the theme. Pane and settings clicks are passed on as signals for the owner to act on,
 * whereas the theme button calls the theme manager directly, and its change signal comes back to
 * applyTheme(). The shown pane is held as a flag, which setShowsNotesView() must be told of.
 */
#include "shell/toolbar_view.h"

#include "platform/symbol_icons.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"
#include "shell/toolbar_button.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace qm {

ToolbarView::ToolbarView(ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , m_themeManager(themeManager)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    // Pushes the buttons added after it to the right edge; the file buttons are later inserted
    // before it and so stand at the left.
    m_layout->addStretch(1);

    // The texts are empty because setShowsNotesView() fills them in below.
    m_paneSwitch = makeToolbarButton(this, QString(), QString());
    m_paneSwitch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_paneSwitch->setObjectName(QStringLiteral("paneSwitch"));
    m_layout->addWidget(m_paneSwitch);

    m_themeToggle = makeToolbarButton(this, QStringLiteral("Toggle Theme"), QStringLiteral("Toggle Theme"));
    m_themeToggle->setObjectName(QStringLiteral("themeToggle"));
    m_layout->addWidget(m_themeToggle);

    m_settings = makeToolbarButton(this, QStringLiteral("Settings"), QStringLiteral("Settings"));
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_layout->addWidget(m_settings);

    connect(m_paneSwitch, &QToolButton::clicked, this, &ToolbarView::paneSwitchRequested);
    connect(m_themeToggle, &QToolButton::clicked, &m_themeManager, &ThemeManager::toggleTheme);
    connect(m_settings, &QToolButton::clicked, this, &ToolbarView::settingsRequested);
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &ToolbarView::applyTheme);

    // Comes last because it also runs applyTheme(), which needs all three buttons.
    setShowsNotesView(false);
}

void ToolbarView::setTextEditorButtons(QWidget* buttons)
{
    // The former buttons are deleted once control is back in the event loop. Passing null just
    // removes them.
    if (m_textEditorButtons)
        m_textEditorButtons->deleteLater();
    m_textEditorButtons = buttons;
    if (buttons) {
        m_layout->insertWidget(0, buttons);
        // The buttons may arrive while the notes are shown, so they take their visibility from the
        // current flag.
        buttons->setVisible(!m_showsNotesView);
    }
}

void ToolbarView::setShowsNotesView(bool showsNotesView)
{
    m_showsNotesView = showsNotesView;
    // The title names the pane a click leads to, not the one now shown.
    const QString title = showsNotesView ? QStringLiteral("Switch to Text Editor") : QStringLiteral("Switch to Notes");
    m_paneSwitch->setText(title);
    m_paneSwitch->setToolTip(title);
    m_paneSwitch->setAccessibleName(title);
    if (m_textEditorButtons)
        m_textEditorButtons->setVisible(!showsNotesView);
    applyTheme();
}

void ToolbarView::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.tabBackground);
    m_paneSwitch->setIcon(SymbolIcons::icon(QStringLiteral("arrow.left.arrow.right"), colors.text));
    // A dark theme shows the sun and any other the moon, so the icon must be chosen anew at each
    // change.
    const bool isDark = m_themeManager.currentTheme() == ThemeManager::Theme::dark;
    m_themeToggle->setIcon(SymbolIcons::icon(isDark ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill"), colors.text));
    m_themeToggle->setProperty("symbolName", isDark ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill"));
    m_settings->setIcon(SymbolIcons::icon(QStringLiteral("gearshape"), colors.text));
}

}
