/*
 * Lays out a window's content: a toolbar above a stack of the notes pane and the text editor pane,
 * with a highlight for file drags. One flag, m_showsNotesView, says which pane shows; a switch
 * stores it, updates stack, pane activity and toolbar together, and then ends editing. File drags
 * arrive at this widget's own handlers or, when a child is under the pointer, through an event
 * filter on the application, and both lead to handleFileDrag(). Opening dropped files and asking
 * about unsaved tabs need setTextEditor() to have been called.
 */
#include "shell/content_view.h"

#include "platform/alerts.h"
#include "platform/file_drop.h"
#include "platform/settings_store.h"
#include "shell/drop_highlight_view.h"
#include "shell/pane_stack.h"
#include "state/app_opening_view.h"
#include "state/pane_activity.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"
#include "shell/toolbar_view.h"
#include "text_editor/model/tab_manager.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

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
    // A stored choice, false included, wins over the default opening view, which counts only while
    // none is stored.
    m_showsNotesView = m_settings.contains(kShowsNotesViewKey) ? m_settings.value(kShowsNotesViewKey).toBool()
                                                               : defaultShowsNotesView(m_settings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new ToolbarView(m_themeManager, this);
    layout->addWidget(m_toolbar);

    m_panes = new PaneStack(this);
    m_panes->addWidget(m_notesPane);
    m_panes->addWidget(m_textEditorPane);
    layout->addWidget(m_panes, 1);

    m_dropHighlight = new DropHighlightView(this);
    setAcceptDrops(true);
    // Drag events go to the widget under the pointer, so those sent to children are caught by a
    // filter.
    qApp->installEventFilter(this);

    connect(m_toolbar, &ToolbarView::paneSwitchRequested, this, [this] { setShowsNotesView(!m_showsNotesView); });
    connect(m_toolbar, &ToolbarView::settingsRequested, this, &ContentView::settingsRequested);
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &ContentView::applyTheme);

    // Both need the widgets made above: the theme colors the highlight, and the visibility sets
    // the stack and toolbar. Neither emits showsNotesViewChanged, so the starting pane is not
    // reported as a switch.
    applyTheme();
    applyPaneVisibility();
}

void ContentView::setShowsNotesView(bool showsNotesView)
{
    // Stored even when the pane stays the same, so asking for the pane already shown still records
    // it as the choice for the next start.
    m_settings.setValue(kShowsNotesViewKey, showsNotesView);
    if (showsNotesView == m_showsNotesView)
        return;
    m_showsNotesView = showsNotesView;
    applyPaneVisibility();
    paneDidSwitch(showsNotesView);
    emit showsNotesViewChanged(showsNotesView);
}

QSize ContentView::minimumSizeHint() const
{
    // Never below 400 by 300, and never below what the shown pane needs, so
    // that nothing is squeezed or drawn past the window's edge.
    return QWidget::minimumSizeHint().expandedTo(QSize(400, 300));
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
    m_dropHighlight->setColor(colors.tabSelected);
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
    // The window remembers its own focus widget even while it is inactive, so that one and the
    // application's are looked up separately.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window())
        focused->clearFocus();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dropHighlight->setGeometry(rect());
}

void ContentView::setTextEditor(TabManager* tabManager, Alerts* alerts)
{
    m_tabManager = tabManager;
    m_alerts = alerts;
    // The alert waits for a later turn of the event loop, so the code that set the index can
    // finish first. Clearing the index queues nothing.
    connect(tabManager, &TabManager::pendingCloseTabIndexChanged, this, [this] {
        if (m_tabManager->pendingCloseTabIndex())
            QTimer::singleShot(0, this, &ContentView::presentUnsavedCloseAlert);
    });
}

bool ContentView::isTargeted() const { return m_dropHighlight->isTargeted(); }

// Sees the events of objects throughout the application, so other types leave first. Returning
// false lets the widget handle the event as usual; true, given only for a drag with file URLs,
// keeps it from the widget.
bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    // Events for this view go to its own handlers below, and other windows are left alone.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == this || widget->window() != window())
        return false;
    if (event->type() == QEvent::DragLeave) {
        // Leaving a child inside the window is not leaving the window.
        if (!window()->rect().contains(window()->mapFromGlobal(QCursor::pos())))
            m_dropHighlight->setTargeted(false);
        return false;
    }
    // A target inside that takes files itself (a notes sidebar header) gets
    // them, and the window neither highlights nor opens them.
    if (FileDrop::takesFileDrops(widget)) {
        m_dropHighlight->setTargeted(false);
        return false;
    }
    // Enter and move events derive from QDropEvent, and the leave event was handled above, so the
    // cast holds for what remains.
    auto* drop = static_cast<QDropEvent*>(event);
    // Qt gives a source only for drags started inside this application; these stay with the widget
    // under the pointer.
    if (drop->source())
        return false;
    return handleFileDrag(drop, event->type() == QEvent::Drop);
}

void ContentView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!handleFileDrag(event, false))
        event->ignore();
}

void ContentView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!handleFileDrag(event, false))
        event->ignore();
}

void ContentView::dragLeaveEvent(QDragLeaveEvent*) { m_dropHighlight->setTargeted(false); }

void ContentView::dropEvent(QDropEvent* event)
{
    if (!handleFileDrag(event, true))
        event->ignore();
}

bool ContentView::handleFileDrag(QDropEvent* event, bool isDrop)
{
    const QList<QUrl> urls = FileDrop::fileURLs(event->mimeData());
    if (urls.isEmpty()) {
        m_dropHighlight->setTargeted(false);
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Enter and move turn the highlight on; the drop itself turns it off before the files open.
    m_dropHighlight->setTargeted(!isDrop);
    if (isDrop)
        handleDrop(urls);
    return true;
}

bool ContentView::handleDrop(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.append(url);
    if (files.isEmpty() || !m_tabManager)
        return false;
    // Each file opens on its own turn of the event loop, in order; the pane shown stays.
    for (const QUrl& url : files)
        QTimer::singleShot(0, this, [this, url] { m_tabManager->openFile(url); });
    return true;
}

QString ContentView::unsavedCloseMessage(int index) const
{
    if (!m_tabManager || index < 0 || index >= m_tabManager->tabs().size())
        return QString();
    return QStringLiteral("Do you want to save changes to ") + m_tabManager->tabs()[index].fileName()
           + QStringLiteral(" before closing?");
}

void ContentView::presentUnsavedCloseAlert()
{
    if (!m_tabManager || !m_alerts || m_isAskingToClose)
        return;
    // Read again here, since the index may have been cleared between the signal and this queued
    // call.
    const std::optional<int> pending = m_tabManager->pendingCloseTabIndex();
    if (!pending)
        return;
    const int index = *pending;
    AlertRequest request;
    request.title = QStringLiteral("Save changes before closing?");
    request.message = unsavedCloseMessage(index);
    request.buttons = {{QStringLiteral("Save"), AlertRequest::Role::normal},
                       {QStringLiteral("Don't Save"), AlertRequest::Role::destructive},
                       {QStringLiteral("Cancel"), AlertRequest::Role::cancel}};
    // A call that arrives while the alert is open returns at the check above, so a second alert
    // does not stack on the first.
    m_isAskingToClose = true;
    const int answer = m_alerts->ask(request);
    m_isAskingToClose = false;
    // The request is cleared before the answer is carried out; for Cancel nothing more is done.
    m_tabManager->setPendingCloseTabIndex(std::nullopt);
    if (answer == 0) {
        // The close is requested only after a save that succeeded, so a failed one does not lead
        // on to closing the tab.
        if (m_tabManager->saveTab(index))
            m_tabManager->requestCloseTab(index);
    } else if (answer == 1) {
        m_tabManager->discardChangesAndCloseTab(index);
    }
}

}
