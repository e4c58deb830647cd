#include "support/qt_printers.h"
#include "text_editor/ui/tab_bar_view.h"
#include "text_editor/ui/tab_item.h"
#include "text_editor_fixture.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm {

namespace {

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
    TabItem* item(int index) const { return view->items().at(index); }
    // Lets the deferred scroll and its animation run.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        int last = -1;
        while (clock.elapsed() < 1000) {
            QTest::qWait(20);
            const int value = view->strip()->horizontalScrollBar()->value();
            if (value == last && clock.elapsed() > 300)
                return;
            last = value;
        }
    }
    std::unique_ptr<TabBarView> view;
};

// The text a tooltip shows: Qt reads it as rich text when it looks like markup.
QString seenToolTip(const QWidget* widget)
{
    const QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

}

TEST(TabBarView, ShowsFileNamesUntitledTabsAndTheSelection)
{
    Strip strip;
    strip.tabManager->openFile(strip.writeFile(QStringLiteral("a.txt"), "a"));
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    EXPECT_EQ(strip.names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("Untitled"), QStringLiteral("Untitled")}));
    EXPECT_EQ(strip.item(0)->titleButton()->accessibleName(), QStringLiteral("a.txt"));
    EXPECT_EQ(strip.item(0)->closeButton()->accessibleName(), QStringLiteral("Close a.txt"));
    EXPECT_EQ(seenToolTip(strip.item(0)->closeButton()), QStringLiteral("Close a.txt"));

    int selected = 0;
    for (TabItem* item : strip.view->items())
        selected += item->isSelected();
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(strip.item(2)->isSelected());
    EXPECT_EQ(strip.item(2)->titleButton()->palette().color(QPalette::ButtonText), ThemeColors::light().tabSelected);
    EXPECT_EQ(strip.item(0)->titleButton()->palette().color(QPalette::ButtonText), ThemeColors::light().tabText);

    QTest::mouseClick(strip.item(0)->titleButton(), Qt::LeftButton);
    EXPECT_EQ(strip.tabManager->selectedTabIndex(), 0);
    EXPECT_TRUE(strip.item(0)->isSelected());
}

TEST(TabBarView, ANameThatLooksLikeMarkupIsShownAsItIs)
{
    Strip strip;
    const QString name = QStringLiteral("<b>x & y.txt");
    strip.tabManager->openFile(strip.writeFile(name, "a"));
    EXPECT_EQ(strip.item(0)->titleButton()->text(), QStringLiteral("<b>x && y.txt"));
    EXPECT_EQ(strip.item(0)->closeButton()->accessibleName(), QStringLiteral("Close ") + name);
    EXPECT_EQ(seenToolTip(strip.item(0)->closeButton()), QStringLiteral("Close ") + name);
}

TEST(TabBarView, MarksEditedTabsUntilTheyAreSaved)
{
    Strip strip;
    const QString path = strip.writeFile(QStringLiteral("notes.md"), "x");
    strip.tabManager->openFile(path);
    EXPECT_FALSE(strip.item(0)->showsEditedDot());
    strip.tabManager->updateCurrentTabContent(QStringLiteral("xy"));
    EXPECT_TRUE(strip.item(0)->showsEditedDot());
    EXPECT_EQ(strip.item(0)->titleButton()->accessibleName(), QStringLiteral("notes.md, edited"));
    ASSERT_TRUE(strip.tabManager->saveTab(0));
    EXPECT_FALSE(strip.item(0)->showsEditedDot());
}

TEST(TabBarView, ClosingAsksOnlyForEditedTabsAndForTheRightOne)
{
    Strip strip;
    strip.tabManager->updateCurrentTabContent(QStringLiteral("edited"));
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    ASSERT_EQ(strip.tabManager->selectedTabIndex(), 2);

    strip.view->closeFromMenu(0);
    EXPECT_EQ(strip.tabManager->pendingCloseTabIndex(), std::optional<int>(0)) << "asks for the edited tab, not the selected one";
    EXPECT_EQ(strip.tabManager->tabs().size(), 3);
    strip.tabManager->setPendingCloseTabIndex(std::nullopt);

    QTest::mouseClick(strip.item(1)->closeButton(), Qt::LeftButton);
    EXPECT_EQ(strip.tabManager->tabs().size(), 2) << "an unedited tab closes at once";
    EXPECT_EQ(strip.view->items().size(), 2);
}

// The strip drops the item of a closed tab while its close button is still
// handling the click: the button must outlive its own event.
TEST(TabBarView, ClosingTheRightmostTabWithItsOwnButtonLeavesTheButtonAliveThroughTheClick)
{
    Strip strip;
    strip.tabManager->newTab();
    strip.tabManager->newTab();
    QToolButton* close = strip.item(2)->closeButton();
    bool isClicking = true;
    bool destroyedWhileClicking = false;
    QObject::connect(close, &QObject::destroyed, [&] { destroyedWhileClicking = isClicking; });

    QTest::mouseClick(close, Qt::LeftButton);
    isClicking = false;
    EXPECT_FALSE(destroyedWhileClicking);
    EXPECT_EQ(strip.tabManager->tabs().size(), 2);
    EXPECT_EQ(strip.view->items().size(), 2);
    EXPECT_TRUE(strip.item(1)->isSelected());

    const QPointer<QToolButton> closed(close);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); })) << "the closed tab's item goes soon after";
}

TEST(TabBarView, ActionsOfAClosedTabDoNothing)
{
    Strip strip;
    strip.tabManager->newTab();
    const QUuid gone = strip.tabManager->tabs()[1].id;
    strip.tabManager->closeTab(1);
    bool ran = false;
    strip.view->performWithIndex(gone, [&](int) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(TabBarView, KeepsTheSelectedTabInTheMiddleOfTheStrip)
{
    Strip strip;
    for (int i = 0; i < 20; ++i)
        strip.tabManager->openFile(strip.writeFile(QStringLiteral("file-%1.txt").arg(i), "x"));
    strip.settle();
    QScrollBar* bar = strip.view->strip()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last tab cannot come further than the end";

    strip.tabManager->selectTab(10);
    strip.settle();
    const TabItem* item = strip.item(10);
    const int centre = item->x() + item->width() / 2 - bar->value();
    EXPECT_NEAR(centre, strip.view->strip()->viewport()->width() / 2, 2);
}

}
