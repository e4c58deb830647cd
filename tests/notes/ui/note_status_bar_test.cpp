/*
 * Checks that the status bar's label shows zero counts at first and follows the statistics model
 * once a text is given to it.
 */
#include "notes/document/note_text_statistics_model.h"
#include "notes/ui/note_status_bar.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {

TEST(NoteStatusBar, ShowsTheCountsAndFollowsTheModel)
{
    NoteTextStatisticsModel statistics;
    NoteStatusBar bar(statistics);
    EXPECT_EQ(bar.label()->text(), QStringLiteral("Words: 0  |  Characters: 0"));
    EXPECT_EQ(bar.label()->textFormat(), Qt::PlainText);

    // The space counts as a character: 3 + 1 + 5 = 9.
    statistics.update(QStringLiteral("Two words"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.label()->text() == QStringLiteral("Words: 2  |  Characters: 9"); }))
        << qPrintable(bar.label()->text());
}

}
