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
    m_strip->scrollTo(item->x() + item->width() / 2 - m_strip->viewport()->width() / 2);
}

}
