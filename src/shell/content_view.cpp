#include "shell/content_view.h"

#include "platform/settings_store.h"
#include "shell/state/app_opening_view.h"
#include "shell/state/pane_activity.h"
#include "shell/state/theme_manager.h"
#include "shell/state/theme_palette.h"
#include "shell/toolbar_view.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kShowsNotesViewKey = QStringLiteral("showsNotesView");
const QString kDefaultOpeningViewKey = QStringLiteral("defaultOpeningView");
}

bool ContentView::defaultShowsNotesView(const SettingsStore& settings)
{
    return settings.string(kDefaultOpeningViewKey) == AppOpeningViews::rawValue(AppOpeningView::notes);
}

ContentView::ContentView(ThemeManager& themeManager, SettingsStore& settings, QWidget* notesPane,
                         QWidget* textEditorPane, QWidget* parent)
    : QWidget(parent)
    , m_themeManager(themeManager)
    , m_settings(settings)
    , m_notesPane(notesPane)
    , m_textEditorPane(textEditorPane)
{
    m_showsNotesView = m_settings.contains(kShowsNotesViewKey) ? m_settings.value(kShowsNotesViewKey).toBool()
                                                               : defaultShowsNotesView(m_settings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new ToolbarView(m_themeManager, this);
    layout->addWidget(m_toolbar);

    m_panes = new QStackedWidget(this);
    m_panes->addWidget(m_notesPane);
    m_panes->addWidget(m_textEditorPane);
    layout->addWidget(m_panes, 1);

    setMinimumSize(400, 300);

    connect(m_toolbar, &ToolbarView::paneSwitchRequested, this, [this] { setShowsNotesView(!m_showsNotesView); });
    connect(m_toolbar, &ToolbarView::settingsRequested, this, &ContentView::settingsRequested);
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &ContentView::applyTheme);

    applyTheme();
    applyPaneVisibility();
}

void ContentView::setShowsNotesView(bool showsNotesView)
{
    m_settings.setValue(kShowsNotesViewKey, showsNotesView);
    if (showsNotesView == m_showsNotesView)
        return;
    m_showsNotesView = showsNotesView;
    applyPaneVisibility();
    paneDidSwitch(showsNotesView);
    emit showsNotesViewChanged(showsNotesView);
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (onShown)
        onShown();
}

void ContentView::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.background);
}

void ContentView::applyPaneVisibility()
{
    m_panes->setCurrentWidget(m_showsNotesView ? m_notesPane : m_textEditorPane);
    PaneActivity::setPaneActive(m_notesPane, m_showsNotesView);
    PaneActivity::setPaneActive(m_textEditorPane, !m_showsNotesView);
    m_toolbar->setShowsNotesView(m_showsNotesView);
}

void ContentView::paneDidSwitch(bool showsNotesView)
{
    if (!showsNotesView && onLeaveNotesPane)
        onLeaveNotesPane();
    // End any editing in the window: no view keeps keyboard focus across a switch.
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window())
        focused->clearFocus();
}
