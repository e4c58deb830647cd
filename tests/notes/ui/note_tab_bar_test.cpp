/*
 * Drives the note tab bar through its content call, mouse clicks and accessibility actions. The
 * fixture passes paths, the selected path and the unsaved flag to setContent, and the bar answers
 * clicks only through the onSelect and onClose callbacks, which the fixture records. The bar does
 * not change its own tabs on a click; new content has to be set for that. Scrolling is animated
 * and begins only once the bar has been shown, so the scrolling tests show it first and then wait
 * for the animation.
 */
#include "notes/ui/note_tab_bar.h"
#include "notes/ui/note_tab_item.h"
#include "state/tab_strip.h"
#include "state/theme_colors.h"

#include <QAccessible>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {

namespace {

class NoteTabBarTest : public testing::Test {
protected:
    NoteTabBarTest()
    {
        bar.onSelect = [this](const QString& url) { selected.append(url); };
        bar.onClose = [this](const QString& url) { closed.append(url); };
        // At 400 pixels the bar has room for two whole tabs of 180 pixels, so ten tabs are sure to
        // need scrolling.
        bar.resize(400, NoteTabItem::tabHeight);
    }
    void set(const QStringList& urls, const QString& selection, bool unsaved = false)
    {
        bar.setContent(urls, selection, unsaved, ThemeColors::light(), QColor(0, 0, 0, 40));
    }
    static QStringList notes(int count)
    {
        QStringList urls;
        for (int i = 0; i < count; ++i)
            urls.append(QStringLiteral("/n/Note %1.md").arg(i));
        return urls;
    }
    QAccessibleInterface* accessible(int index) const
    {
        // The select button stands for the tab here because it carries the PageTab role and the
        // selected state, not the item around it.
        return QAccessible::queryAccessibleInterface(bar.items()[index]->selectButton());
    }
    QScrollBar* scrollBar() const { return bar.strip()->horizontalScrollBar(); }
    // Whether the whole tab lies inside the visible part of the row.
    bool isInView(int index) const
    {
        const NoteTabItem* item = bar.items()[index];
        // An item's x counts from the start of the whole row; taking off the scroll value gives
        // its place in the viewport. With the row scrolled by 360, a tab at x 360 is at the left
        // edge, 0.
        const int left = item->x() - scrollBar()->value();
        return left >= 0 && left + item->width() <= bar.strip()->viewport()->width();
    }
    void waitForScroll() const
    {
        // One turn of the event loop lets a scroll that was put off begin. Without it the
        // animation could still be Stopped from before, and the wait below would end too early.
        QTest::qWait(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return bar.strip()->scrollAnimation()->state() == QAbstractAnimation::Stopped; }));
    }
    // Shows the bar with the first tab selected, then selects the last one and
    // waits for the row to scroll to it.
    void showScrolledToTheLast(const QStringList& urls)
    {
        set(urls, urls[0]);
        // The bar is shown with the first tab selected because a selection made before the first
        // appearance does not scroll.
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        set(urls, urls.last());
        waitForScroll();
    }

    NoteTabBar bar;
    QStringList selected;
    QStringList closed;
};

}

TEST_F(NoteTabBarTest, TabsAreTitledByTheFileNameWithoutItsLastExtensionAndAllTheSameSize)
{
    set({}, QString());
    // An empty list is valid content and leaves no tabs.
    EXPECT_TRUE(bar.items().isEmpty());

    set({QStringLiteral("/n/Ideas.md"), QStringLiteral("/n/notes.backup.md"),
         QStringLiteral("/n/A title far too long to fit on one tab of the bar at all.markdown"),
         QStringLiteral("/n/./Ideas.md")},
        QString());
    // Four paths go in and three tabs come out: "/n/./Ideas.md" standardizes to "/n/Ideas.md",
    // which is already there.
    ASSERT_EQ(bar.items().size(), 3) << "a path that standardizes alike is the same tab";
    EXPECT_EQ(bar.items()[0]->title(), QStringLiteral("Ideas"));
    EXPECT_EQ(bar.items()[1]->title(), QStringLiteral("notes.backup"));
    // The far too long title is among these, so a title neither widens nor heightens its tab.
    for (const NoteTabItem* item : bar.items())
        EXPECT_EQ(item->size(), QSize(180, 42));
    EXPECT_EQ(bar.items()[1]->closeButton()->toolTip(), QStringLiteral("Close Note"));
}

TEST_F(NoteTabBarTest, OnlyTheSelectedTabShowsTheUnsavedDot)
{
    const QStringList urls = {QStringLiteral("/n/A.md"), QStringLiteral("/n/B.md")};
    set(urls, urls[1], true);
    // The unsaved flag is one value for the whole bar and belongs to the selected note, so the
    // other tab must not show it.
    EXPECT_FALSE(bar.items()[0]->showsUnsavedDot());
    EXPECT_FALSE(accessible(0)->state().selected);
    EXPECT_EQ(bar.items()[0]->selectButton()->accessibleName(), QStringLiteral("A"));
    EXPECT_TRUE(bar.items()[1]->showsUnsavedDot());
    EXPECT_EQ(accessible(1)->role(), QAccessible::PageTab);
    EXPECT_TRUE(accessible(1)->state().selected);
    EXPECT_EQ(bar.items()[1]->selectButton()->accessibleName(), QStringLiteral("B, unsaved changes"));

    set(urls, urls[1], false);
    EXPECT_FALSE(bar.items()[1]->showsUnsavedDot());
    EXPECT_EQ(bar.items()[1]->selectButton()->accessibleName(), QStringLiteral("B"));
}

TEST_F(NoteTabBarTest, ClicksReportTheTabsNoteAndChangeNothing)
{
    const QStringList urls = {QStringLiteral("/n/A.md"), QStringLiteral("/n/B.md")};
    set(urls, urls[0]);
    bar.show();
    QTest::mouseClick(bar.items()[0]->selectButton(), Qt::LeftButton);
    EXPECT_EQ(selected, QStringList{urls[0]}) << "the selected tab too";
    EXPECT_TRUE(accessible(0)->state().selected) << "a click does not toggle";
    // Pressing through the accessibility interface has to reach the same callback as a mouse
    // click.
    accessible(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selected, (QStringList{urls[0], urls[1]})) << "an assistive tool presses a tab";

    // The close button lies within the tab, so its click must not reach the select button as well.
    QTest::mouseClick(bar.items()[1]->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed, QStringList{urls[1]});
    EXPECT_EQ(selected.size(), 2) << "closing never selects";
    EXPECT_EQ(bar.items().size(), 2) << "the window decides";
}

TEST_F(NoteTabBarTest, TheSelectedTabScrollsIntoViewOnlyAsFarAsNeeded)
{
    const QStringList urls = notes(10);
    ASSERT_NO_FATAL_FAILURE(showScrolledToTheLast(urls));
    EXPECT_TRUE(isInView(9));
    EXPECT_EQ(scrollBar()->value(), scrollBar()->maximum());
    EXPECT_EQ(bar.strip()->scrollAnimation()->duration(), 150);

    // Back to a tab just left of the view: it ends at the left edge.
    set(urls, urls[6]);
    // Tab 6 was wholly hidden on the left. Scrolling only as far as needed stops when its left
    // edge meets the view's, hence a scroll value equal to its x.
    waitForScroll();
    EXPECT_EQ(scrollBar()->value(), bar.items()[6]->x());

    const int before = scrollBar()->value();
    set(urls, QString());
    waitForScroll();
    EXPECT_EQ(scrollBar()->value(), before) << "clearing the selection does not scroll";
}

TEST_F(NoteTabBarTest, TabsScrolledOutOfTheRowAreNotOnScreenForAssistiveTools)
{
    const QStringList urls = notes(10);
    ASSERT_NO_FATAL_FAILURE(showScrolledToTheLast(urls));
    // Checks the item and both of its buttons separately, since at the edge of the view one part
    // of a tab can be visible while another is not.
    for (int i = 0; i < int(urls.size()); ++i) {
        SCOPED_TRACE(i);
        NoteTabItem* item = bar.items()[i];
        for (QWidget* part : {static_cast<QWidget*>(item->selectButton()), static_cast<QWidget*>(item->closeButton()),
                              static_cast<QWidget*>(item)}) {
            SCOPED_TRACE(part->metaObject()->className());
            const int left = part->mapTo(bar.strip()->widget(), QPoint(0, 0)).x() - scrollBar()->value();
            // Outside means that not one pixel shows: a part 180 wide is outside with its left at
            // -180, but still on screen at -179.
            const bool outside = left + part->width() <= 0 || left >= bar.strip()->viewport()->width();
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(part);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->state().offscreen, outside);
        }
    }
    EXPECT_TRUE(accessible(0)->state().offscreen) << "the first tab is scrolled out";
    EXPECT_FALSE(accessible(9)->state().offscreen);
    EXPECT_EQ(accessible(9)->role(), QAccessible::PageTab);
    EXPECT_TRUE(accessible(9)->state().selected);
    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(bar.items()[9]->closeButton());
    EXPECT_EQ(close->role(), QAccessible::Button);
    ASSERT_NE(close->actionInterface(), nullptr);
    // Closing has to work through the accessibility interface too, and reports the path of the tab
    // it was pressed on.
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(closed, QStringList{urls[9]});
}

TEST_F(NoteTabBarTest, AddingATabScrollsToTheSelectedOneNotTheNewOne)
{
    QStringList urls = notes(10);
    set(urls, urls[0]);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The eleventh tab starts at least 1800 pixels along the row, far outside a 400 pixel view, so
    // only a scroll towards it could bring it in.
    urls.append(QStringLiteral("/n/New.md"));
    set(urls, urls[0]);
    waitForScroll();
    EXPECT_TRUE(isInView(0));
    EXPECT_FALSE(isInView(10));
}

TEST_F(NoteTabBarTest, NothingScrollsBeforeTheBarHasAppeared)
{
    const QStringList urls = notes(10);
    set(urls, urls[9]);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Gives a scroll that had been put off the chance to run, so that a value of 0 means none was
    // asked for.
    QTest::qWait(0);
    EXPECT_EQ(scrollBar()->value(), 0);
}

}
