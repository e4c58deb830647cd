/*
 * Checks note search from the bottom up: finding matches in a text, choosing the one a step
 * selects, and the state kept while a search is presented, run and dismissed. The first two are
 * static functions that need no model. The last test is one sequence, in which each step builds on
 * the query and signal count left by the one before.
 */
#include "notes/document/note_search_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {

TEST(NoteSearchModel, FindsNonOverlappingMatchesIgnoringCase)
{
    // The search resumes after the end of a match, so "aaaa" matches at 0 and 2 but not at 1.
    const QList<TextRange> aa = NoteSearchModel::matches(u"aaaa", u"aa");
    EXPECT_EQ(aa, (QList<TextRange>{{0, 2}, {2, 2}}));
    EXPECT_EQ(NoteSearchModel::matches(u"Word word WORD", u"word").size(), 3);
    EXPECT_TRUE(NoteSearchModel::matches(u"", u"a").isEmpty());
    EXPECT_TRUE(NoteSearchModel::matches(u"abc", u"").isEmpty());
    EXPECT_EQ(NoteSearchModel::matches(u"ÉTÉ été", u"été").size(), 2);
}

TEST(NoteSearchModel, ChoosesTheMatchFromTheSelection)
{
    const QList<TextRange> matches{{4, 2}, {10, 2}, {20, 2}};
    using D = NoteSearchDirection;
    struct Case {
        const char* name;
        TextRange selection;
        D direction;
        bool fromStart;
        qsizetype chosen;
    };
    // Next moves on only when the selection equals a match: {10, 2} is match 1 and gives 2, while
    // {10, 0} and {10, 1} still give 1. In the first row the start flag overrides the selection,
    // as next from 15 would reach the match at 20.
    const Case cases[] = {
        {"from the start", {15, 0}, D::next, true, 0},
        {"caret on a match, next", {10, 0}, D::next, false, 1},
        {"caret on a match, previous", {10, 0}, D::previous, false, 0},
        {"match selected, next", {10, 2}, D::next, false, 2},
        {"match selected, previous", {10, 2}, D::previous, false, 0},
        {"last selected wraps to first", {20, 2}, D::next, false, 0},
        {"first selected wraps to last", {4, 2}, D::previous, false, 2},
        {"caret after all, next wraps", {30, 0}, D::next, false, 0},
        {"caret before all, previous wraps", {0, 0}, D::previous, false, 2},
        {"selection overlapping but not equal", {10, 1}, D::next, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteSearchModel::chooseMatch(matches, c.selection, c.direction, c.fromStart), c.chosen) << c.name;
}

TEST(NoteSearchModel, StatusPresentAndDismiss)
{
    NoteSearchModel search;
    QSignalSpy requests(&search, &NoteSearchModel::requestChanged);
    EXPECT_EQ(search.statusText(), QString());

    search.present();
    EXPECT_TRUE(search.isPresented());
    EXPECT_EQ(requests.count(), 0) << "nothing to search yet";

    search.setQuery(QStringLiteral("a"));
    EXPECT_EQ(search.statusText(), QStringLiteral("No Matches"));
    // The text holds four matches, and starting from the beginning selects index 0, which is shown
    // counting from one.
    search.perform({QUuid::createUuid(), QStringLiteral("a"), NoteSearchDirection::next, true}, u"a b a a a", {});
    EXPECT_EQ(search.statusText(), QStringLiteral("1 of 4"));

    search.present();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_TRUE(search.request()->startsAtBeginning);
    EXPECT_EQ(search.request()->query, QStringLiteral("a"));

    search.dismiss();
    EXPECT_FALSE(search.isPresented());
    EXPECT_TRUE(search.query().isEmpty());
    EXPECT_EQ(search.matchCount(), 0);
    EXPECT_EQ(search.selectedMatch(), 0);
    // Dismissing sends a request of its own, with an empty query.
    ASSERT_EQ(requests.count(), 2);
    EXPECT_TRUE(search.request()->query.isEmpty());
    EXPECT_TRUE(search.request()->startsAtBeginning);
}

}
