/*
 * Shows a tab strip over a real tab manager and checks both directions between them: changes to
 * the manager must appear in the items, and clicks, keys, menu calls and accessible presses on the
 * items must reach the right tab in the manager. The manager starts with one untitled tab, which
 * an opened file takes over while it is empty, so the tab counts and indexes below begin from that
 * one. New and opened tabs become selected. Work that finishes later, such as scrolling, focus and
 * item deletion, is waited for by polling.
 */
#include "support/qt_printers.h"
#include "text_editor/ui/tab_bar_view.h"
#include "text_editor/ui/tab_item.h"
#include "text_editor_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qm {

namespace {

// The base builds the manager and theme before the view refers to them, and the view, a member of
// the derived part, is destroyed before them.
struct Strip : TextEditorModels {
    Strip()
    {
        view = std::make_unique<TabBarView>(*tabManager, theme);
        view->resize(400, 30);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    QStringList names() const
    {
        QStringList names;
        for (TabItem* item : view->items())
            names.append(item->name());
        return names;
    }
    // The pointer is looked up afresh on each call, so after tabs close the same index may name
    // another item.
    TabItem* item(int index) const { return view->items().at(index); }
    std::unique_ptr<TabBarView> view;
};

// The tooltip a tab shows with the pointer over its close button, as text:
// Qt reads a tooltip as rich text when it looks like markup.
QString closeToolTip(TabItem* item)
{
    const QPoint position = item->partRect(TabItem::Part::close).center();
    // Sending the help event directly skips the hover delay, and the tooltip text can be read
    // straight after it.
    QHelpEvent help(QEvent::ToolTip, position, item->mapToGlobal(position));
    QCoreApplication::sendEvent(item, &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    // Rendering the markup to plain text yields what a user would read: an escaped name comes back
    // whole, while an unescaped tag would vanish from it.
    document.setHtml(tip);
    return document.toPlainText();
}

// The tab's title (0) or close button (1) as assistive tools see it.
QAccessibleInterface* part(TabItem* item, int index)
{
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(item);
    return tab ? tab->child(index) : nullptr;
}

QString partName(TabItem* item, int index)
{
    QAccessibleInterface* button = part(item, index);
    // A missing part gives an empty name, so the comparison in the test fails instead of the
    // helper crashing.
    return button ? button->text(QAccessible::Name) : QString();
}

void click(TabItem* item, TabItem::Part part, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(item, button, {}, item->partRect(part).center());
}

}

TEST(TabBarView, ShowsFileNamesUntitledTabsAndTheSelection)
{
    Strip strip;
    strip.tabManager->openFile(strip.writeFile(QStringLiteral("a.txt"), "a"));
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    EXPECT_EQ(strip.names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("Untitled"), QStringLiteral("Untitled")}));
    EXPECT_EQ(partName(strip.item(0), 0), QStringLiteral("a.txt"));
    EXPECT_EQ(partName(strip.item(0), 1), QStringLiteral("Close a.txt"));
    EXPECT_EQ(closeToolTip(strip.item(0)), QStringLiteral("Close a.txt"));

    // Adding up the flags catches two selected items as well as none.
    int selected = 0;
    for (TabItem* item : strip.view->items())
        selected += item->isSelected();
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(strip.item(2)->isSelected());
    // These colours also rely on the theme being light in fresh settings.
    EXPECT_EQ(strip.item(2)->titleColor(), ThemeColors::light().tabSelected);
    EXPECT_EQ(strip.item(0)->titleColor(), ThemeColors::light().tabText);

    click(strip.item(0), TabItem::Part::title);
    EXPECT_EQ(strip.tabManager->selectedTabIndex(), 0);
    EXPECT_TRUE(strip.item(0)->isSelected());
}

TEST(TabBarView, ANameThatLooksLikeMarkupIsShownAsItIs)
{
    Strip strip;
    // Left unescaped, the tooltip would be read as rich text and come out as "Close x & y.txt",
    // losing the tag. Accessible names are plain text, so they must carry the name with no
    // escaping at all.
    const QString name = QStringLiteral("<b>x & y.txt");
    strip.tabManager->openFile(strip.writeFile(name, "a"));
    EXPECT_EQ(strip.item(0)->name(), name);
    EXPECT_EQ(partName(strip.item(0), 0), name);
    EXPECT_EQ(partName(strip.item(0), 1), QStringLiteral("Close ") + name);
    EXPECT_EQ(closeToolTip(strip.item(0)), QStringLiteral("Close ") + name);
}

TEST(TabBarView, MarksEditedTabsUntilTheyAreSaved)
{
    Strip strip;
    const QString path = strip.writeFile(QStringLiteral("notes.md"), "x");
    strip.tabManager->openFile(path);
    EXPECT_FALSE(strip.item(0)->showsEditedDot());
    strip.tabManager->updateCurrentTabContent(QStringLiteral("xy"));
    EXPECT_TRUE(strip.item(0)->showsEditedDot());
    // The edited state is spoken with the title; the close button's name stays free of it.
    EXPECT_EQ(partName(strip.item(0), 0), QStringLiteral("notes.md, edited"));
    EXPECT_EQ(partName(strip.item(0), 1), QStringLiteral("Close notes.md"));
    ASSERT_TRUE(strip.tabManager->saveTab(0));
    EXPECT_FALSE(strip.item(0)->showsEditedDot());
}

TEST(TabBarView, ClosingAsksOnlyForEditedTabsAndForTheRightOne)
{
    Strip strip;
    // Edits the initial tab, so index 0 has unsaved text while the two tabs added next are
    // untouched and the last is selected.
    strip.tabManager->updateCurrentTabContent(QStringLiteral("edited"));
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    ASSERT_EQ(strip.tabManager->selectedTabIndex(), 2);

    strip.view->closeFromMenu(0);
    EXPECT_EQ(strip.tabManager->pendingCloseTabIndex(), std::optional<int>(0)) << "asks for the edited tab, not the selected one";
    EXPECT_EQ(strip.tabManager->tabs().size(), 3);
    // Clears the pending index so that the next check can't pass on the value left by the menu
    // call.
    strip.tabManager->setPendingCloseTabIndex(std::nullopt);

    click(strip.item(0), TabItem::Part::close);
    EXPECT_EQ(strip.tabManager->pendingCloseTabIndex(), std::optional<int>(0)) << "the button sits after the edited dot";
    strip.tabManager->setPendingCloseTabIndex(std::nullopt);

    // Three tabs were open and none closed so far, as the earlier requests were left unanswered;
    // this one brings the count to two.
    click(strip.item(1), TabItem::Part::close);
    EXPECT_EQ(strip.tabManager->tabs().size(), 2) << "an unedited tab closes at once";
    EXPECT_EQ(strip.view->items().size(), 2);
}

// The strip drops the item of a closed tab while its close button is still
// handling the click: the item must outlive its own event.
TEST(TabBarView, ClosingTheRightmostTabWithItsOwnButtonLeavesTheButtonAliveThroughTheClick)
{
    Strip strip;
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    TabItem* close = strip.item(2);
    bool isClicking = true;
    bool destroyedWhileClicking = false;
    // Copies the flag at the moment of destruction: true means the item died inside its own click,
    // false that it went later or not at all.
    QObject::connect(close, &QObject::destroyed, [&] { destroyedWhileClicking = isClicking; });

    click(close, TabItem::Part::close);
    isClicking = false;
    EXPECT_FALSE(destroyedWhileClicking);
    EXPECT_EQ(strip.tabManager->tabs().size(), 2);
    EXPECT_EQ(strip.view->items().size(), 2);
    // The closed tab was the selected one, so the selection has to move to its left neighbour.
    EXPECT_TRUE(strip.item(1)->isSelected());

    const QPointer<TabItem> closed(close);
    // The wait runs the event loop, which lets the postponed deletion happen; the guarded pointer
    // turns null when it does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); })) << "the closed tab's item goes soon after";
}

TEST(TabBarView, ActionsOfAClosedTabDoNothing)
{
    Strip strip;
    strip.tabManager->newTab();
    // The id is taken while the tab still exists. A menu action may hold such an id past the tab's
    // life, and an index would by then point at another tab or past the end.
    const QUuid gone = strip.tabManager->tabs()[1].id;
    strip.tabManager->closeTab(1);
    bool ran = false;
    strip.view->performWithIndex(gone, [&](int) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(TabBarView, KeepsTheSelectedTabInTheMiddleOfTheStrip)
{
    Strip strip;
    // The first file takes the initial tab, so there are 20 tabs with indexes 0 to 19, far wider
    // than the 400 px strip. Tab 10 has enough neighbours on both sides to be centred.
    for (int i = 0; i < 20; ++i)
        strip.tabManager->openFile(strip.writeFile(QStringLiteral("file-%1.txt").arg(i), "x"));
    // The maximum must be above zero first: before the row is laid out, value and maximum could
    // both be 0 and the wait would end at once.
    QScrollBar* bar = strip.view->strip()->horizontalScrollBar();
    // The strip scrolls with an animation: wait for where it comes to rest, however slow the machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 10000))
        << "the last tab cannot come further than the end";

    strip.tabManager->selectTab(10);
    const auto centreOffset = [&] {
        const TabItem* item = strip.item(10);
        // The tab's centre in the row, less the scroll position, less half the viewport. For a tab
        // at 900 that is 100 wide, with the bar at 750 and a 400 px viewport: 900 + 50 - 750 - 200
        // = 0, exactly centred.
        return item->x() + item->width() / 2 - bar->value() - strip.view->strip()->viewport()->width() / 2;
    };
    // The offset is worked out again on each poll; two pixels of slack allow for the integer
    // halving.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(centreOffset()) <= 2; }, 10000))
        << "the selected tab is " << centreOffset() << " px from the middle";
}

}

namespace qm {

// Assistive tools find each tab's title and close button by name and press them.
TEST(TabBarView, EachTabShowsAssistiveToolsATitleAndACloseButton)
{
    Strip strip;
    strip.tabManager->openFile(strip.writeFile(QStringLiteral("a.txt"), "a"));
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    // Lays the row out now, so the part rectangles used below are final without waiting for
    // events.
    strip.view->strip()->layOutRow();
    TabItem* first = strip.item(0);
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->childCount(), 2);
    QAccessibleInterface* title = tab->child(0);
    QAccessibleInterface* close = tab->child(1);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(title->role(), QAccessible::Button);
    EXPECT_EQ(close->role(), QAccessible::Button);
    EXPECT_EQ(close->text(QAccessible::Description), QStringLiteral("Close a.txt"));
    EXPECT_EQ(title->parent(), tab);
    EXPECT_EQ(tab->indexOfChild(close), 1);
    EXPECT_EQ(tab->child(1), close) << "the same button each time it is asked for";
    // Both the rectangle and the hit test use screen coordinates, so the centre needs no mapping.
    const QPoint closeCentre = close->rect().center();
    EXPECT_EQ(tab->childAt(closeCentre.x(), closeCentre.y()), close);

    ASSERT_NE(title->actionInterface(), nullptr);
    title->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(strip.tabManager->selectedTabIndex(), 0);
    // Closes the middle tab while the first is selected, so a button that acted on the selected
    // tab would remove a.txt and fail the name check.
    part(strip.item(1), 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(strip.tabManager->tabs().size(), 2);
    EXPECT_EQ(strip.tabManager->tabs()[0].fileName(), QStringLiteral("a.txt")) << "the pressed tab closed, not another";
}

// Each tab is two stops for Tab: its title, then its close button; Space presses the one with focus.
TEST(TabBarView, TheKeyboardReachesTheTitleAndTheCloseButtonOfEachTab)
{
    Strip strip;
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    strip.view->activateWindow();
    strip.item(0)->setFocus(Qt::TabFocusReason);
    // Window activation is asynchronous on many platforms, and key steps sent before focus arrives
    // would test nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.item(0)->hasFocus(); }));
    EXPECT_EQ(strip.item(0)->focusedPart(), TabItem::Part::title);
    QTest::keyClick(strip.item(0), Qt::Key_Space);
    EXPECT_EQ(strip.tabManager->selectedTabIndex(), 0);

    QTest::keyClick(strip.item(0), Qt::Key_Tab);
    // Tab moves between the two parts inside one widget, so widget focus stays and just the
    // focused part changes.
    EXPECT_TRUE(strip.item(0)->hasFocus());
    EXPECT_EQ(strip.item(0)->focusedPart(), TabItem::Part::close);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(strip.item(0))->focusChild(), part(strip.item(0), 1));
    QTest::keyClick(strip.item(0), Qt::Key_Tab);
    EXPECT_TRUE(strip.item(1)->hasFocus()) << "on to the next tab's title";
    EXPECT_EQ(strip.item(1)->focusedPart(), TabItem::Part::title);
    // Going backwards enters a tab at its last part, the close button, mirroring the forward
    // order.
    QTest::keyClick(strip.item(1), Qt::Key_Backtab);
    EXPECT_TRUE(strip.item(0)->hasFocus()) << "back onto the close button";
    EXPECT_EQ(strip.item(0)->focusedPart(), TabItem::Part::close);

    QTest::keyClick(strip.item(0), Qt::Key_Space);
    EXPECT_EQ(strip.tabManager->tabs().size(), 2);
}

// A press on one part and a release on another is no click; only the left button clicks.
TEST(TabBarView, OnlyALeftPressAndReleaseOnTheSamePartIsAClick)
{
    Strip strip;
    // Leaves two tabs with the second selected, so a false click on the first would show either as
    // a changed selection or as a lost tab.
    strip.tabManager->newTab();
    TabItem* item = strip.item(0);
    QTest::mousePress(item, Qt::LeftButton, {}, item->partRect(TabItem::Part::title).center());
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->partRect(TabItem::Part::close).center());
    QTest::mousePress(item, Qt::LeftButton, {}, item->partRect(TabItem::Part::close).center());
    QTest::mouseRelease(item, Qt::LeftButton, {}, item->partRect(TabItem::Part::title).center());
    click(item, TabItem::Part::title, Qt::MiddleButton);
    click(item, TabItem::Part::close, Qt::MiddleButton);
    // A left click in the corner, away from the centres of both parts, must count for neither.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(strip.tabManager->tabs().size(), 2);
    EXPECT_EQ(strip.tabManager->selectedTabIndex(), 1);
}

// A tab that takes a longer name grows, and its close button moves with the title's end.
TEST(TabBarView, ATabThatIsRenamedMakesRoomForItsNewName)
{
    Strip strip;
    // This pointer stays valid through the open below, since the file reuses the initial tab's
    // item.
    TabItem* item = strip.item(0);
    const int untitledWidth = item->sizeHint().width();
    const QString name = QStringLiteral("a-much-longer-name-than-untitled.txt");
    strip.tabManager->openFile(strip.writeFile(name, ""));
    ASSERT_EQ(item->name(), name) << "the empty untitled tab took the file";
    strip.view->strip()->layOutRow();
    // Just the text may change the width, so the expected growth is the difference between the two
    // names' advances, and any fixed space cancels out.
    const int grown = QFontMetrics(item->font()).horizontalAdvance(name)
                      - QFontMetrics(item->font()).horizontalAdvance(QStringLiteral("Untitled"));
    EXPECT_EQ(item->sizeHint().width(), untitledWidth + grown);
    EXPECT_EQ(item->width(), item->sizeHint().width());
    EXPECT_GT(item->partRect(TabItem::Part::close).left(), item->partRect(TabItem::Part::title).right());
    EXPECT_LE(item->partRect(TabItem::Part::close).right(), item->width());

    // The existing item must pick up the new theme's colours without being rebuilt.
    strip.theme.setCurrentTheme(ThemeManager::Theme::dark);
    EXPECT_EQ(item->titleColor(), ThemeColors::dark().tabSelected);
}

}
