/*
 * Checks the item model that turns the sidebar's content into a tree of headers, folders and
 * notes. The fixture supplies the workspace model, the search and the rows. The tests change one
 * of the first two, or collapse a heading, and then compare the whole tree as indented lines. They
 * also cover row kinds, item flags, drag data and the signals sent when the rows are rebuilt.
 */
#include "sidebar_fixture.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace qm {

namespace {

using Kind = NotesSidebarItemModel::RowKind;

// Every row as "name" indented two spaces per level, headers included.
QStringList rowsOf(const QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    // Goes depth first, so a row is followed directly by its children. The default parent is the
    // invalid index, which stands for the root of a Qt item model.
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines.append(QString(depth * 2, u' ') + index.data().toString());
        lines.append(rowsOf(model, index, depth + 1));
    }
    return lines;
}

}

class NotesSidebarItemModelTest : public SidebarFixture {};

TEST_F(NotesSidebarItemModelTest, HeadersHoldTheirGroupsAsOutlines)
{
    EXPECT_EQ(rowsOf(*rows), (QStringList{"Unsorted", "  Garden", "Work", "  Ideas", "    River", "  Plan"}));

    // The unsorted group has no heading id, so an empty optional asks for its header, and its
    // header reports an empty optional in return.
    const QModelIndex unsorted = rows->headerIndex(std::nullopt);
    const QModelIndex heading = rows->headerIndex(work());
    EXPECT_EQ(NotesSidebarItemModel::rowKind(unsorted), Kind::unsortedHeader);
    EXPECT_EQ(NotesSidebarItemModel::headingId(unsorted), std::nullopt);
    EXPECT_EQ(NotesSidebarItemModel::rowKind(heading), Kind::headingHeader);
    EXPECT_EQ(NotesSidebarItemModel::headingId(heading), work());
    EXPECT_TRUE(heading.data(NotesSidebarItemModel::hasNotesRole).toBool());

    // Ideas is the first row under Work, ahead of the note Plan, and holds River as its child.
    const QModelIndex ideas = rows->index(0, 0, heading);
    const QModelIndex river = rows->indexForNote(path(QStringLiteral("Ideas/River.md")));
    EXPECT_EQ(river.parent(), ideas);
    EXPECT_EQ(NotesSidebarItemModel::rowKind(ideas), Kind::folder);
    EXPECT_EQ(NotesSidebarItemModel::path(ideas), path(QStringLiteral("Ideas")));
    EXPECT_EQ(NotesSidebarItemModel::rowKind(river), Kind::note);

    // Only note rows are chosen and dragged.
    EXPECT_TRUE(rows->flags(river) & Qt::ItemIsSelectable);
    EXPECT_TRUE(rows->flags(river) & Qt::ItemIsDragEnabled);
    for (const QModelIndex& other : {unsorted, heading, ideas}) {
        EXPECT_FALSE(rows->flags(other) & Qt::ItemIsSelectable);
        EXPECT_FALSE(rows->flags(other) & Qt::ItemIsDragEnabled);
    }
}

TEST_F(NotesSidebarItemModelTest, ANoteRowDragsAsItsFileURL)
{
    const QModelIndex river = rows->indexForNote(path(QStringLiteral("Ideas/River.md")));
    // mimeData hands a new object to the caller, so the smart pointer is what frees it.
    std::unique_ptr<QMimeData> data(rows->mimeData({river}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("Ideas/River.md")))});
    EXPECT_EQ(rows->supportedDragActions(), Qt::CopyAction);

    std::unique_ptr<QMimeData> folderData(rows->mimeData({river.parent()}));
    EXPECT_FALSE(folderData) << "a folder row carries nothing";
}

TEST_F(NotesSidebarItemModelTest, ACollapsedHeadingKeepsItsHeaderAndHidesItsRows)
{
    // Collapsing takes the child rows out of the model, while the header goes on reporting that it
    // has notes.
    rows->toggleCollapsed(work());
    EXPECT_EQ(rowsOf(*rows), (QStringList{"Unsorted", "  Garden", "Work"}));
    EXPECT_TRUE(rows->headerIndex(work()).data(NotesSidebarItemModel::isCollapsedRole).toBool());
    EXPECT_TRUE(rows->headerIndex(work()).data(NotesSidebarItemModel::hasNotesRole).toBool());

    // Also while a search matches some of its notes.
    search->setSearchText(QStringLiteral("plan"));
    // Unsorted disappears because none of its notes match. Work stays for Plan, but still without
    // rows, so looking Plan up gives an invalid index.
    EXPECT_EQ(rowsOf(*rows), (QStringList{"Work"}));
    EXPECT_FALSE(rows->indexForNote(path(QStringLiteral("Plan.md"))).isValid());

    rows->toggleCollapsed(work());
    // The search is still active when the heading is opened again, so Plan comes back and Ideas
    // does not.
    EXPECT_EQ(rowsOf(*rows), (QStringList{"Work", "  Plan"}));
}

TEST_F(NotesSidebarItemModelTest, RowsFollowTheWorkspace)
{
    // A rescan that finds nothing new leaves the rows alone.
    QSignalSpy resets(rows.get(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(model->reloadNoteList());
    EXPECT_EQ(resets.count(), 0);

    QSignalSpy rebuilt(rows.get(), &NotesSidebarItemModel::contentChanged);
    addNote(QStringLiteral("Zebra.md"));
    ASSERT_TRUE(model->reloadNoteList());
    // At least one signal is required rather than an exact number, so a reload may rebuild the
    // rows in more than one go.
    EXPECT_GE(rebuilt.count(), 1);
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(rowsOf(*rows), (QStringList{"Unsorted", "  Garden", "  Zebra", "Work", "  Ideas", "    River", "  Plan"}));
    // Titles and names are data, whatever characters they hold.
    addNote(QStringLiteral("<i>Bold & Co.md"));
    ASSERT_TRUE(model->reloadNoteList());
    EXPECT_TRUE(rows->indexForNote(path(QStringLiteral("<i>Bold & Co.md"))).isValid());
    // The index is looked up again after the reload because a model reset invalidates the ones
    // handed out before. The name shown is the file name without its extension, with the markup
    // characters untouched.
    EXPECT_EQ(rows->indexForNote(path(QStringLiteral("<i>Bold & Co.md"))).data().toString(),
              QStringLiteral("<i>Bold & Co"));
}

}
