#include "text_editor/ui/tab_bar_view.h"

#include "state/tab_strip.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"
#include "text_editor/model/tab_manager.h"
#include "text_editor/ui/tab_item.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>

namespace qm {

namespace {
constexpr int kStripHeight = 30;
constexpr int kScrollAnimationMilliseconds = 250;
// Tabs sit in groups of this many: a widget among thousands of siblings costs
// time proportional to their number whenever it moves or repaints.
constexpr qsizetype kTabsPerGroup = 64;
}

TabBarView::TabBarView(TabManager& tabManager, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , m_tabManager(tabManager)
    , m_themeManager(themeManager)
{
    setFixedHeight(kStripHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_strip = new TabStrip(kScrollAnimationMilliseconds, this);
    layout->addWidget(m_strip);
    m_row = m_strip->row();
    m_rowLayout = m_strip->rowLayout();
    // The tabs' titles are 12 points; set here once, not on each of thousands of tabs.
    QFont titleFont = m_row->font();
    titleFont.setPointSizeF(12);
    m_row->setFont(titleFont);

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
    if (countChanged) {
        // One layout pass for the whole change, not one per tab.
        m_rowLayout->setEnabled(false);
    }
    // New items get their content while their groups are hidden.
    const QList<QWidget*> filled = addItems(tabs.size());
    removeItems(tabs.size());

    const std::optional<Tab> current = m_tabManager.currentTab();
    const ThemeColors colors = m_themeManager.currentColors();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const Tab& tab = tabs[i];
        const QUuid id = tab.id;
        m_itemTabIDs[i] = id;
        TabItem* item = m_items[i];
        item->setContent(tab.fileName(), current && current->id == id, tab.isEdited, colors);
    }
    if (countChanged) {
        // Shown now, so the row's layout places them before the strip scrolls.
        for (QWidget* group : filled)
            group->show();
        m_rowLayout->setEnabled(true);
        m_rowLayout->activate();
        scheduleScrollToSelectedTab();
    }
}

QList<QWidget*> TabBarView::addItems(qsizetype count)
{
    // Groups are filled while hidden: a hidden widget's children are placed
    // without posting an event each, and Qt compares every posted event with
    // those already waiting.
    QList<QWidget*> filled;
    while (m_items.size() < count) {
        if (m_items.size() % kTabsPerGroup == 0) {
            auto* group = new QWidget(m_row);
            group->hide();
            auto* layout = new QHBoxLayout(group);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            m_rowLayout->addWidget(group);
            m_groups.append(group);
        }
        QWidget* group = m_groups.last();
        if (filled.isEmpty() || filled.last() != group) {
            group->hide();
            filled.append(group);
        }
        auto* item = new TabItem(group);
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
        static_cast<QHBoxLayout*>(group->layout())->addWidget(item);
        m_items.append(item);
        m_itemTabIDs.append(QUuid());
    }
    return filled;
}

void TabBarView::removeItems(qsizetype count)
{
    while (m_items.size() > count) {
        // A close button may be closing its own tab right now, inside its
        // click: the item goes once that event is over.
        TabItem* item = m_items.takeLast();
        m_itemTabIDs.removeLast();
        m_groups.last()->layout()->removeWidget(item);
        item->hide();
        item->deleteLater();
        if (m_items.size() % kTabsPerGroup == 0) {
            QWidget* group = m_groups.takeLast();
            m_rowLayout->removeWidget(group);
            group->hide();
            // Its items are gone from it or go later on their own.
            for (TabItem* child : group->findChildren<TabItem*>(Qt::FindDirectChildrenOnly))
                child->setParent(m_row);
            group->deleteLater();
        }
    }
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
    m_strip->layOutRow();
    const TabItem* item = m_items[index];
    const int left = item->mapTo(m_row, QPoint(0, 0)).x();
    m_strip->scrollTo(left + item->width() / 2 - m_strip->viewport()->width() / 2);
}

}
