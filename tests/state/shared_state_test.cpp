/*
 * Checks small pieces of state that the panes share: the names under which the opening view is
 * stored, the zoom size and whether a widget's pane is active. The tests are independent of each
 * other and need no window on screen.
 */
#include "state/app_opening_view.h"
#include "state/find_state.h"
#include "state/pane_activity.h"
#include "state/zoom_state.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace qm {

TEST(AppOpeningView, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(AppOpeningViews::fromRawValue(QStringLiteral("notes")), AppOpeningView::notes);
    EXPECT_EQ(AppOpeningViews::fromRawValue(QStringLiteral("textEditor")), AppOpeningView::textEditor);
    for (const char* other : {"Notes", "text", "", "texteditor"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(AppOpeningViews::fromRawValue(QString::fromLatin1(other)));
    }
    EXPECT_EQ(AppOpeningViews::allCases(), (QList<AppOpeningView>{AppOpeningView::textEditor, AppOpeningView::notes}));
    EXPECT_EQ(AppOpeningViews::settingsTitle(AppOpeningView::textEditor), QStringLiteral("Text Editor"));
    EXPECT_EQ(AppOpeningViews::settingsTitle(AppOpeningView::notes), QStringLiteral("NoteView"));
}

TEST(ZoomState, StepsByTwoWithinEightToFortyEight)
{
    ZoomState zoom;
    EXPECT_EQ(zoom.fontSize(), 12.0);
    // From 12 it takes 18 steps to reach 48, so the remaining 12 must have no effect.
    for (int i = 0; i < 30; ++i)
        zoom.zoomIn();
    EXPECT_EQ(zoom.fontSize(), 48.0);
    zoom.actualSize();
    EXPECT_EQ(zoom.fontSize(), 12.0);
    for (int i = 0; i < 30; ++i)
        zoom.zoomOut();
    EXPECT_EQ(zoom.fontSize(), 8.0);
    // Steps made past the limit are not remembered, so a single step leads from 8 straight to 10.
    zoom.zoomIn();
    EXPECT_EQ(zoom.fontSize(), 10.0);
}

TEST(PaneActivity, IsTrueOutsideAnyPaneAndFollowsTheNearestMarkedAncestor)
{
    QWidget loose;
    EXPECT_TRUE(PaneActivity::isPaneActive(&loose));

    QWidget pane;
    auto* inner = new QWidget(&pane);
    auto* leaf = new QWidget(inner);
    PaneActivity::setPaneActive(&pane, false);
    EXPECT_FALSE(PaneActivity::isPaneActive(leaf));
    // The nearer mark wins over the inactive pane around it, and it does not spread upward: the
    // pane itself stays inactive.
    PaneActivity::setPaneActive(inner, true);
    EXPECT_TRUE(PaneActivity::isPaneActive(leaf));
    EXPECT_FALSE(PaneActivity::isPaneActive(&pane));
}

}
