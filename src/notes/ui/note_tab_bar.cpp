/*
 * Keeps a row of reusable tab items in step with the list of open notes. The item at position i
 * shows the note at position i, so setContent adds or removes items only at the end and then
 * refills them all. Clicks look up the note by the item's position, and a changed selection or tab
 * list scrolls the selected tab into view once control is back in the event loop.
 */
#include "notes/ui/note_tab_bar.h"

#include "notes/ui/note_tab_item.h"
#include "notes/workspace/note_paths.h"
#include "state/tab_strip.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>

namespace qm {

NoteTabBar::NoteTabBar(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_strip = new TabStrip(scrollAnimationMilliseconds, this);
    m_strip->viewport()->setAutoFillBackground(false);
    m_strip->row()->setAutoFillBackground(false);
    m_strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    layout->addWidget(m_strip);
    setFixedHeight(NoteTabItem::tabHeight);
}

QString NoteTabBar::title(const QString& noteURL) { return NotePaths::baseName(noteURL); }

void NoteTabBar::setContent(const QStringList& openNoteURLs, const QString& selectedNoteURL, bool hasUnsavedChanges,
                            const ThemeColors& colors, const QColor& separatorColor)
{
    // One tab per standardized path, the first of a kind.
    QStringList urls;
    // Holds the key of each URL kept in urls, so two spellings with the same key give one tab,
    // under the first spelling.
    QStringList keys;
    for (const QString& url : openNoteURLs) {
        const QString key = NotePaths::key(url);
        if (keys.contains(key))
            continue;
        keys.append(key);
        urls.append(url);
    }
    // Both comparisons need the previous values, so they come before the members are overwritten.
    // An empty selection never asks for a scroll.
    const bool selectionMovedToANote = selectedNoteURL != m_selectedURL && !selectedNoteURL.isEmpty();
    const bool tabsChangedWithASelection = urls != m_urls && !selectedNoteURL.isEmpty();
    m_urls = urls;
    m_selectedURL = selectedNoteURL;

    const bool countChanged = m_items.size() != m_urls.size();
    while (m_items.size() < m_urls.size()) {
        auto* item = new NoteTabItem(m_strip->row());
        // Set once: a click acts on whichever note the item shows by then.
        item->onSelect = [this, item] {
            // A copy, because the callback may lead back into setContent, which replaces m_urls.
            const QString url = urlOf(item);
            if (!url.isEmpty() && onSelect)
                onSelect(url);
        };
        item->onClose = [this, item] {
            const QString url = urlOf(item);
            if (!url.isEmpty() && onClose)
                onClose(url);
        };
        m_strip->rowLayout()->addWidget(item);
        item->show();
        m_items.append(item);
    }
    // Closing B among A, B and C removes the third item, and the second one then shows C.
    while (m_items.size() > m_urls.size()) {
        // A close button may be closing its own tab right now, inside its click.
        NoteTabItem* item = m_items.takeLast();
        m_strip->rowLayout()->removeWidget(item);
        item->hide();
        // Already out of m_items, the item gets an empty URL from urlOf, so a late click on it
        // does nothing.
        item->deleteLater();
    }
    // sizeHint and minimumSizeHint depend on the number of items, so the parent layout must ask
    // again.
    if (countChanged)
        updateGeometry();
    for (qsizetype i = 0; i < m_urls.size(); ++i) {
        const bool isSelected = m_urls[i] == selectedNoteURL;
        // Only the selected tab can carry the unsaved mark.
        m_items[i]->setContent(title(m_urls[i]), isSelected, isSelected && hasUnsavedChanges, colors, separatorColor);
    }

    if (m_hasAppeared && (selectionMovedToANote || tabsChangedWithASelection)) {
        // Once the row has taken its new width.
        QTimer::singleShot(0, this, &NoteTabBar::scrollToSelectedTab);
    }
}

QSize NoteTabBar::sizeHint() const { return {int(m_items.size()) * NoteTabItem::tabWidth, NoteTabItem::tabHeight}; }

QSize NoteTabBar::minimumSizeHint() const
{
    // Room for one whole tab, so the selected note's tab can always be seen.
    return {m_items.isEmpty() ? 0 : NoteTabItem::tabWidth, NoteTabItem::tabHeight};
}

// Gives an empty string for an item no longer in the row, which the click handlers take as nothing
// to do.
QString NoteTabBar::urlOf(const NoteTabItem* item) const
{
    const qsizetype index = m_items.indexOf(item);
    return index >= 0 && index < m_urls.size() ? m_urls[index] : QString();
}

void NoteTabBar::scrollToSelectedTab()
{
    // Looked up afresh, since the tabs or the selection may have changed between scheduling and
    // this call.
    const qsizetype index = m_urls.indexOf(m_selectedURL);
    if (m_selectedURL.isEmpty() || index < 0)
        return;
    // Must come before x() and width() are read, as the target is worked out from them.
    m_strip->layOutRow();
    const NoteTabItem* item = m_items[index];
    const int visibleWidth = m_strip->viewport()->width();
    // Only as far as needed to show the whole tab.
    int target = m_strip->horizontalScrollBar()->value();
    // With the scroll value at 100 and 300 visible, a tab at 40 gives 40, a tab from 350 to 470
    // gives 170, and one from 150 to 270 leaves 100.
    if (item->x() < target)
        target = item->x();
    else if (item->x() + item->width() > target + visibleWidth)
        target = item->x() + item->width() - visibleWidth;
    m_strip->scrollTo(target);
}

void NoteTabBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Stays set when the bar is hidden later; until the first show, setContent schedules no
    // scroll.
    m_hasAppeared = true;
}

}
