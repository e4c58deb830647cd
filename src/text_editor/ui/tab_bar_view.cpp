#include "text_editor/ui/tab_bar_view.h"

#include "state/theme_manager.h"
#include "state/theme_palette.h"
#include "text_editor/model/tab_manager.h"
#include "text_editor/ui/tab_item.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace qm {

namespace {
constexpr int kStripHeight = 30;
constexpr int kScrollAnimationMilliseconds = 250;
}

TabBarView::TabBarView(TabManager& tabManager, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , m_tabManager(tabManager)
    , m_themeManager(themeManager)
{
    setFixedHeight(kStripHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_strip = new QScrollArea(this);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(false);
    m_strip->viewport()->installEventFilter(this);
    layout->addWidget(m_strip);

    m_row = new QWidget;
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_strip->setWidget(m_row);

    m_scrollAnimation = new QPropertyAnimation(m_strip->horizontalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(kScrollAnimationMilliseconds);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);

    connect(&m_tabManager, &TabManager::tabsChanged, this, &TabBarView::sync);
    connect(&m_tabManager, &TabManager::selectedTabIndexChanged, this, [this] {
        sync();
        scheduleScrollToSelectedTab();
    });
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &TabBarView::applyTheme);
    applyTheme();
}

void TabBarView::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.tabBackground);
    ThemePalette::fillBackground(m_strip->viewport(), colors.tabBackground);
    ThemePalette::fillBackground(m_row, colors.tabBackground);
    sync();
}

void TabBarView::sync()
{
    const QList<Tab>& tabs = m_tabManager.tabs();
    const bool countChanged = tabs.size() != m_items.size();
    while (m_items.size() < tabs.size()) {
        auto* item = new TabItem(m_row);
        // Set once: an action must not be replaced while it runs, and a
        // click closes or selects whichever tab the item shows by then.
        item->onSelect = [this, item] {
            performWithIndex(tabIDOf(item), [this](int index) { m_tabManager.selectTab(index); });
        };
        item->onClose = [this, item] {
            performWithIndex(tabIDOf(item), [this](int index) { m_tabManager.requestCloseTab(index); });
        };
        item->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(item, &QWidget::customContextMenuRequested, this,
                [this, item](const QPoint& position) { showContextMenu(item, position); });
        m_rowLayout->insertWidget(int(m_items.size()), item);
        // Shown now, so the row's layout places it before the strip scrolls to it.
        item->show();
        m_items.append(item);
        m_itemTabIDs.append(QUuid());
    }
    while (m_items.size() > tabs.size()) {
        // A close button may be closing its own tab right now, inside its
        // click: the item goes once that event is over.
        TabItem* item = m_items.takeLast();
        m_itemTabIDs.removeLast();
        m_rowLayout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }

    const std::optional<Tab> current = m_tabManager.currentTab();
    const ThemeColors colors = m_themeManager.currentColors();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const Tab& tab = tabs[i];
        const QUuid id = tab.id;
        m_itemTabIDs[i] = id;
        TabItem* item = m_items[i];
        item->setContent(tab.fileName(), current && current->id == id, tab.isEdited, colors);
    }
    if (countChanged)
        scheduleScrollToSelectedTab();
}

void TabBarView::performWithIndex(const QUuid& id, const std::function<void(int index)>& operation)
{
    if (const std::optional<int> index = m_tabManager.indexOfTab(id))
        operation(*index);
}

QUuid TabBarView::tabIDOf(const TabItem* item) const
{
    const qsizetype index = m_items.indexOf(item);
    return index >= 0 ? m_itemTabIDs[index] : QUuid();
}

void TabBarView::closeFromMenu(int index)
{
    if (index >= 0 && index < m_items.size() && m_items[index]->onClose)
        m_items[index]->onClose();
}

void TabBarView::showContextMenu(TabItem* item, const QPoint& position)
{
    if (!m_items.contains(item))
        return;
    const QUuid id = tabIDOf(item);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Close"), this,
                   [this, id] { performWithIndex(id, [this](int i) { m_tabManager.requestCloseTab(i); }); });
    menu.exec(item->mapToGlobal(position));
}

void TabBarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleScrollToSelectedTab();
}

bool TabBarView::eventFilter(QObject* watched, QEvent* event)
{
    // Without scroll bars, the wheel scrolls the strip sideways.
    if (watched == m_strip->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        QScrollBar* bar = m_strip->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TabBarView::scheduleScrollToSelectedTab()
{
    if (m_isScrollScheduled)
        return;
    m_isScrollScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_isScrollScheduled = false;
        scrollToSelectedTab();
    });
}

void TabBarView::scrollToSelectedTab()
{
    const int index = m_tabManager.selectedTabIndex();
    if (index < 0 || index >= m_items.size())
        return;
    // Tabs measure their new titles in pending layout requests; the row and
    // the scroll range follow once those ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_rowLayout->activate();
    const TabItem* item = m_items[index];
    QScrollBar* bar = m_strip->horizontalScrollBar();
    const int centred = item->x() + item->width() / 2 - m_strip->viewport()->width() / 2;
    const int target = std::clamp(centred, bar->minimum(), bar->maximum());
    m_scrollAnimation->stop();
    if (!isVisible()) {
        bar->setValue(target);
        return;
    }
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

}
