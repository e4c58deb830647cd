/*
 * Checks, on trees built in memory, how notes are sorted and how they are cut up by heading.
 * Sorting is tested first by name and then by a stored list of paths, including a mix the list
 * covers in part. The grouping tests share one tree and one set of assignments, and hold the
 * grouping of the whole tree against the filter for a single heading, which must agree. Results
 * are compared as lists of urls, one level at a time.
 */
#include "notes/workspace/note_ordering.h"

#include <gtest/gtest.h>

#include <random>

namespace qm {

using NoteOrdering::HeadingFilter;

namespace {

// The name is the file name up to its last dot: "/n/x 10.md" gives "x 10".
NoteTreeItem note(const QString& path)
{
    const QString file = path.mid(path.lastIndexOf(u'/') + 1);
    return {path, file.left(file.lastIndexOf(u'.')), false, {}};
}

NoteTreeItem folder(const QString& path, QList<NoteTreeItem> children)
{
    return {path, path.mid(path.lastIndexOf(u'/') + 1), true, std::move(children)};
}

// Lists this level alone; children have to be compared separately.
QStringList urls(const QList<NoteTreeItem>& items)
{
    QStringList out;
    for (const NoteTreeItem& item : items)
        out.append(item.url);
    return out;
}

TEST(NoteOrdering, ScanOrderPutsFoldersFirstThenNamesLikeTheFileManager)
{
    QList<NoteTreeItem> level = {note("/n/x 10.md"), folder("/n/B", {}), note("/n/x 2.md"), folder("/n/a", {})};
    NoteOrdering::sortByScanOrder(level);
    EXPECT_EQ(urls(level), (QStringList{"/n/a", "/n/B", "/n/x 2.md", "/n/x 10.md"}));

    // Equal names keep the order they came in.
    QList<NoteTreeItem> twins = {note("/n/Plan.txt"), note("/n/Plan.md"), note("/n/plan.markdown")};
    // The three names are equal when case is ignored, so just a stable sort keeps them in this
    // order.
    NoteOrdering::sortByScanOrder(twins);
    EXPECT_EQ(urls(twins), (QStringList{"/n/Plan.txt", "/n/Plan.md", "/n/plan.markdown"}));
}

TEST(NoteOrdering, CustomOrderUsesFirstOccurrencesAndKeepsFoldersFirstByName)
{
    const QList<NoteTreeItem> tree = {
        folder("/n/b", {note("/n/b/2.md"), note("/n/b/1.md")}),
        folder("/n/a", {}),
        note("/n/x.md"),
        note("/n/y.md"),
        note("/n/z.md"),
    };
    // z.md is listed at 0 and again at 3. Its first place puts it before x.md at 2; its last would
    // put it between x.md and y.md at 4.
    const QStringList order = {"/n/z.md", "/n/b/1.md", "/n/x.md", "/n/z.md", "/n/y.md", "/n/b/2.md"};
    const auto sorted = NoteOrdering::sortNotes(tree, order);
    // The folders are not in the order list and go by name.
    EXPECT_EQ(urls(sorted), (QStringList{"/n/a", "/n/b", "/n/z.md", "/n/x.md", "/n/y.md"}));
    // The same list of full paths also orders the notes inside the folder.
    EXPECT_EQ(urls(sorted[1].children), (QStringList{"/n/b/1.md", "/n/b/2.md"}));
    EXPECT_TRUE(NoteOrdering::sortNotes({}, order).isEmpty());
}

TEST(NoteOrdering, AMixOfIndexedAndUnindexedNotesStillSortsToAStablePermutation)
{
    // Names and indices disagree, so the rule is not a consistent order: the
    // sort must still end, keep every item and give the same answer each time.
    std::mt19937 random(7);
    QList<NoteTreeItem> level;
    QStringList order;
    for (int i = 0; i < 200; ++i) {
        // The number follows the extension, so items 0 and 26 become "/n/a.md0" and "/n/a.md26":
        // distinct urls that share the name "a".
        level.append(note(QStringLiteral("/n/%1.md").arg(QChar(u'a' + i % 26)) + QString::number(i)));
        // About a third of the notes stay out of the order. Prepending gives later notes the lower
        // index, which works against the names. The fixed seed makes each run use the same mix.
        if (random() % 3 != 0)
            order.prepend(level.last().url);
    }
    const auto first = NoteOrdering::sortNotes(level, order);
    const auto second = NoteOrdering::sortNotes(level, order);
    EXPECT_EQ(urls(first), urls(second));
    QStringList sortedIn = urls(level);
    QStringList sortedOut = urls(first);
    sortedIn.sort();
    sortedOut.sort();
    // Sorted copies are equal just when no note was lost or doubled.
    EXPECT_EQ(sortedIn, sortedOut);
}

class NoteGrouping : public testing::Test {
protected:
    const QUuid work = QUuid::createUuid();
    const QUuid home = QUuid::createUuid();
    const QList<NoteTreeItem> tree = {
        folder("/n/Mixed", {note("/n/Mixed/w.md"), note("/n/Mixed/h.md"), note("/n/Mixed/u.md")}),
        folder("/n/Empty", {}),
        note("/n/top-w.md"),
        note("/n/top-u.md"),
    };
    // u.md and top-u.md have no entry; they belong to the key that holds no heading.
    const NoteOrdering::Assignments assignments = {
        {"/n/Mixed/w.md", work}, {"/n/Mixed/h.md", home}, {"/n/top-w.md", work}};
};

TEST_F(NoteGrouping, AFolderAppearsUnderEveryHeadingItHoldsNotesOfAndAnEmptyOneNowhere)
{
    const auto groups = NoteOrdering::notesByHeading(tree, assignments);
    // One group each for work, home and no heading. Mixed holds a note of each kind, so it appears
    // in all three with different children; Empty has none and appears in no group.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(urls(groups.at(work)), (QStringList{"/n/Mixed", "/n/top-w.md"}));
    EXPECT_EQ(urls(groups.at(work)[0].children), QStringList{"/n/Mixed/w.md"});
    EXPECT_EQ(urls(groups.at(home)), QStringList{"/n/Mixed"});
    EXPECT_EQ(urls(groups.at(HeadingFilter())), (QStringList{"/n/Mixed", "/n/top-u.md"}));
    EXPECT_EQ(urls(groups.at(HeadingFilter())[0].children), QStringList{"/n/Mixed/u.md"});

    // The filter gives the same cut as the grouping, for every key.
    for (const auto& [heading, items] : groups) {
        const auto filtered = NoteOrdering::noteTreeItems(tree, heading, assignments);
        // Has to be an ASSERT: the loop below indexes both lists by the size of one.
        ASSERT_EQ(urls(filtered), urls(items));
        for (qsizetype i = 0; i < items.size(); ++i)
            EXPECT_EQ(urls(filtered[i].children), urls(items[i].children));
    }
    // A heading without notes gives an empty tree, not the unassigned notes.
    EXPECT_TRUE(NoteOrdering::noteTreeItems(tree, QUuid::createUuid(), assignments).isEmpty());
    EXPECT_TRUE(NoteOrdering::notesByHeading({}, assignments).empty());
}

TEST_F(NoteGrouping, SiblingsAreTheNotesOfTheLevelHoldingTheNote)
{
    EXPECT_EQ(NoteOrdering::siblingNotePaths("/n/Mixed/h.md", tree),
              (QStringList{"/n/Mixed/w.md", "/n/Mixed/h.md", "/n/Mixed/u.md"}));
    // Folders on the level are left out, and the note itself is included.
    EXPECT_EQ(NoteOrdering::siblingNotePaths("/n/top-u.md", tree), (QStringList{"/n/top-w.md", "/n/top-u.md"}));
    // A note that is not in the tree gives no list at all, which differs from an empty one.
    EXPECT_EQ(NoteOrdering::siblingNotePaths("/n/elsewhere.md", tree), std::nullopt);
}

}

}
