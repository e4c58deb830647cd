#pragma once

#include "state/tab_strip.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace qm {

class TabItem;
class TabManager;
class ThemeManager;

// The strip of text-editor tabs above the editor pane. A click selects a tab,
// the close button or the "Close" context item asks to close it, and the
// selected tab is kept scrolled to the middle of the strip.
class TabBarView : public QWidget {
    Q_OBJECT
public:
    TabBarView(TabManager& tabManager, ThemeManager& themeManager, QWidget* parent = nullptr);

    QList<TabItem*> items() const { return m_items; }
    TabStrip* strip() const { return m_strip; }
    // Runs `operation` with the index of the tab `id` names; nothing when it is gone.
    void performWithIndex(const QUuid& id, const std::function<void(int index)>& operation);
    // The context menu's "Close" for the tab at `index` of the strip.
    void closeFromMenu(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    // Items for the first `count` tabs, in groups along the row; returns the
    // groups that took new items, hidden until their items show their tabs.
    QList<QWidget*> addItems(qsizetype count);
    void removeItems(qsizetype count);
    // The tab the item shows; none once the item is gone from the strip.
    QUuid tabIDOf(const TabItem* item) const;
    void applyTheme();
    // On the next turn of the event loop, once the row is laid out.
    void scheduleScrollToSelectedTab();
    void scrollToSelectedTab();
    void showContextMenu(TabItem* item, const QPoint& position);

    TabManager& m_tabManager;
    ThemeManager& m_themeManager;
    TabStrip* m_strip;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    QList<QWidget*> m_groups;
    QList<TabItem*> m_items;
    QList<QUuid> m_itemTabIDs;
    bool m_isScrollScheduled = false;
};

}
