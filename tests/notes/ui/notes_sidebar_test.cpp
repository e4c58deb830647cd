/*
 * Drives the sidebar with clicks, keys, menu events and drags, then compares the rows it shows,
 * the state of the workspace model and the requests recorded by the fixture. Rows are compared as
 * indented text, and positions given to mid() count the lines of that text, nine of them at the
 * start. Menus are found as the active popup, so a test closes one before it opens the next.
 * Searching note text and assigning dropped files finish after the event that starts them, so the
 * tests wait for those results.
 */
#include "notes_sidebar_fixture.h"

#include "notes/ui/notes_sidebar_empty_state.h"
#include "notes/ui/notes_sidebar_section_header.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace qm {

namespace {

using Rows = NotesSidebarItemModel;

// The rows the list shows, headers included, indented two spaces a level;
// a folder's rows only while it is expanded.
QStringList shownRows(const QTreeView& view, const QModelIndex& parent = {}, int depth = 0)
{
    // The model holds the rows of closed folders too, so the view is asked about each row before
    // going into it. Starting from the invalid root index, headers get no indent, their notes and
    // folders two spaces and the notes in a folder four, as in "Work", "  Ideas", "    River".
    // Rows scrolled out of sight are listed as well.
    QStringList lines;
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines.append(QString(depth * 2, u' ') + index.data().toString());
        if (view.isExpanded(index))
            lines.append(shownRows(view, index, depth + 1));
    }
    return lines;
}

// The caller owns the result and has to keep it alive while the drag events that point to it are
// delivered.
QMimeData* files(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// A drag over `target` as the system delivers it; whether it was accepted.
bool dragOver(QWidget* target, const QMimeData& data)
{
    // A target that refuses the enter event gets no move event, as in a real drag. An accepted
    // drag is left hovering over the target, so the caller ends it with leave() or a drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return move.isAccepted();
}

bool dropOn(QWidget* target, const QMimeData& data)
{
    // The drop is sent only after an accepted enter and move, so false can mean a refusal at any
    // of the three steps.
    if (!dragOver(target, data))
        return false;
    QDropEvent drop(QPointF(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

void leave(QWidget* target)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(target, &event);
}

}

class NotesSidebarView : public NotesSidebarFixture {};

TEST_F(NotesSidebarView, HeaderButtonsCreateNotesAndHeadings)
{
    // The buttons show icons, so the tool tip is the only place where a sighted user reads the
    // name that a screen reader speaks.
    for (QToolButton* button : {sidebar->newNoteButton(), sidebar->newHeadingButton(), sidebar->searchButton()}) {
        EXPECT_EQ(button->toolTip(), button->accessibleName());
        EXPECT_FALSE(button->icon().isNull()) << button->accessibleName().toStdString();
    }
    EXPECT_EQ(sidebar->newNoteButton()->accessibleName(), QStringLiteral("New Note"));
    EXPECT_EQ(sidebar->newHeadingButton()->accessibleName(), QStringLiteral("New Heading"));
    EXPECT_EQ(sidebar->searchButton()->accessibleName(), QStringLiteral("Search Notes"));
    EXPECT_GE(sidebar->width(), 190);
    EXPECT_EQ(sidebar->sizeHint().width(), 250);

    // A new heading is only asked of the window, which the counter records. For a new note the
    // fixture has no such callback, and the model itself must end up with the note selected.
    sidebar->newHeadingButton()->click();
    EXPECT_EQ(newHeadings, 1);

    sidebar->newNoteButton()->click();
    EXPECT_EQ(model->selectedNoteURL(), path(QStringLiteral("Untitled.md")));
    EXPECT_TRUE(row(QStringLiteral("Untitled.md")).isValid());
    EXPECT_TRUE(list()->selectionModel()->isSelected(row(QStringLiteral("Untitled.md"))))
        << "the new note is shown selected";
}

TEST_F(NotesSidebarView, GroupsShowUnderHeadersWithTheirTitlesAsPlainText)
{
    // Folders come first; the open note's folder is expanded to show it.
    EXPECT_EQ(shownRows(*list()), (QStringList{"Unsorted", "  Ideas", "    Seeds", "  Garden", "Work", "  Ideas",
                                               "  Plan", "  Report", "A & <b>B</b>"}));
    // A folder keeps its expansion when the rows are rebuilt.
    list()->expand(sidebar->rows().index(0, 0, sidebar->rows().headerIndex(work())));
    // A single space filters nothing out but makes the model rebuild its rows, which would lose
    // the expansion if it were not restored. The first four lines belong to Unsorted, so Work
    // starts at position 4.
    sidebar->search().setSearchText(QStringLiteral(" "));
    EXPECT_EQ(shownRows(*list()).mid(4, 3), (QStringList{"Work", "  Ideas", "    River"}));

    // Unsorted is no real heading and has no id, so std::nullopt stands for it wherever a heading
    // is named.
    NotesSidebarSectionHeader* unsorted = sidebar->sectionHeader(std::nullopt);
    NotesSidebarSectionHeader* workHeader = sidebar->sectionHeader(work());
    NotesSidebarSectionHeader* empty = sidebar->sectionHeader(other());
    ASSERT_TRUE(unsorted && workHeader && empty);
    EXPECT_EQ(unsorted->accessibleName(), QStringLiteral("Unsorted"));
    EXPECT_EQ(unsorted->collapseButton(), nullptr);
    ASSERT_NE(workHeader->collapseButton(), nullptr);
    EXPECT_EQ(workHeader->collapseButton()->accessibleName(), QStringLiteral("Hide notes"));
    EXPECT_EQ(empty->collapseButton(), nullptr) << "a heading without notes has nothing to hide";

    // The flag is needed because the loop would pass without checking anything if no label carried
    // the title. The title holds markup on purpose: a label that guesses its format could show it
    // in bold and drop the tags.
    bool titleShown = false;
    for (const QLabel* label : empty->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("A & <b>B</b>")) {
            titleShown = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(titleShown);
    EXPECT_EQ(empty->accessibleName(), QStringLiteral("A & <b>B</b>"));
}

TEST_F(NotesSidebarView, CollapsingAHeadingKeepsItsHeader)
{
    sidebar->sectionHeader(work())->collapseButton()->click();
    EXPECT_EQ(shownRows(*list()), (QStringList{"Unsorted", "  Ideas", "    Seeds", "  Garden", "Work", "A & <b>B</b>"}));
    // The header is looked up again after each click, so the test does not depend on the same
    // widget surviving the change of rows.
    QToolButton* button = sidebar->sectionHeader(work())->collapseButton();
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Show notes"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show notes"));
    button->click();
    EXPECT_EQ(sidebar->sectionHeader(work())->collapseButton()->accessibleName(), QStringLiteral("Hide notes"));
    EXPECT_TRUE(row(QStringLiteral("Plan.md")).isValid());
}

TEST_F(NotesSidebarView, ChoosingARowOpensItThroughTheWindow)
{
    // The click goes through the whole circle: the list asks through onOpenNote, the fixture opens
    // the note in the model, and the list shows the model's selection.
    click(row(QStringLiteral("Garden.md")));
    EXPECT_EQ(opened, QStringList{path(QStringLiteral("Garden.md"))});
    EXPECT_TRUE(list()->selectionModel()->isSelected(row(QStringLiteral("Garden.md"))));

    click(row(QStringLiteral("Garden.md")));
    EXPECT_EQ(opened.size(), 1) << "the selected note is not opened again";

    // A folder row is no choice.
    click(sidebar->rows().index(0, 0, sidebar->rows().headerIndex(std::nullopt)));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(list()->selectionModel()->isSelected(row(QStringLiteral("Garden.md"))));

    // The window could not open it: the previous note stays selected.
    opensNotes = false;
    click(row(QStringLiteral("Plan.md")));
    // The request was made and recorded, yet the list must not keep the clicked row selected,
    // because the selection follows the model and not the mouse.
    EXPECT_EQ(opened.last(), path(QStringLiteral("Plan.md")));
    EXPECT_EQ(model->selectedNoteURL(), path(QStringLiteral("Garden.md")));
    EXPECT_TRUE(list()->selectionModel()->isSelected(row(QStringLiteral("Garden.md"))));
    EXPECT_FALSE(list()->selectionModel()->isSelected(row(QStringLiteral("Plan.md"))));

    // The arrow keys choose the notes they reach, passing over headers and folders.
    opensNotes = true;
    list()->setFocus();
    // Between Garden and Plan stand the Work header and its closed Ideas folder, and two presses
    // are enough to get past both.
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(model->selectedNoteURL(), path(QStringLiteral("Plan.md")));
}

TEST_F(NotesSidebarView, ReturnFocusesDoubleClickRenamesDeleteDeletes)
{
    click(row(QStringLiteral("Plan.md")));
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(focused, QStringList{path(QStringLiteral("Plan.md"))});
    EXPECT_TRUE(renamed.isEmpty());

    // The double-click also contains an ordinary click, which may open the note first. The
    // deletion below is therefore compared with whatever note the model has selected and not with
    // a fixed name.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, centre(row(QStringLiteral("Report.md"))));
    EXPECT_EQ(renamed, QStringList{path(QStringLiteral("Report.md"))});

    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(deleted, QStringList{model->selectedNoteURL()});
}

TEST_F(NotesSidebarView, PressingARowToDragItDoesNotOpenIt)
{
    const QPoint start = centre(row(QStringLiteral("Plan.md")));
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, start);
    // The event is built by hand so that it carries the left button as held down, which tells a
    // drag from mere hovering. The 30 pixels are well beyond Qt's default distance for starting a
    // drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(0, 30), list()->viewport()->mapToGlobal(start + QPoint(0, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list()->viewport(), &move); // the drag runs and ends here
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, start + QPoint(0, 30));
    EXPECT_TRUE(opened.isEmpty());
}

// A press that starts on a folder or on empty space and moves over the notes
// chooses none of them; only a click or the keys do.
TEST_F(NotesSidebarView, SweepingOverNotesFromElsewhereOpensNothing)
{
    // With Garden open there is a selection that a sweep could wrongly change, and each case can
    // check that it is still there.
    ASSERT_TRUE(model->openNote(path(QStringLiteral("Garden.md"))));
    // Every note needs a place on screen before the points are collected, including those in
    // closed folders. The points are taken once, so the rows must not move during the cases.
    list()->expandAll();
    const QModelIndex folder = sidebar->rows().index(0, 0, sidebar->rows().headerIndex(std::nullopt));
    ASSERT_EQ(Rows::rowKind(folder), Rows::RowKind::folder);
    QList<QPoint> notes;
    for (const char* note : {"Ideas/Seeds.md", "Garden.md", "Ideas/River.md", "Plan.md", "Report.md"})
        notes.append(centre(row(QString::fromUtf8(note))));
    // The sweep from empty space starts below the last row, so it meets the notes from the bottom
    // up.
    QList<QPoint> upwards = notes;
    std::reverse(upwards.begin(), upwards.end());

    const struct {
        const char* name;
        QPoint start;
        QList<QPoint> over;
    } cases[] = {
        {"from_a_folder", centre(folder), notes},
        {"from_empty_space", QPoint(40, list()->viewport()->height() - 5), upwards},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list has to be shorter than its viewport, or the point near the lower edge would hit
        // a row and the second case would test something else.
        ASSERT_FALSE(list()->indexAt(QPoint(40, list()->viewport()->height() - 5)).isValid());
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, c.start);
        for (const QPoint& point : c.over) {
            QMouseEvent move(QEvent::MouseMove, point, list()->viewport()->mapToGlobal(point), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list()->viewport(), &move);
        }
        // The button is let go over a note, the last one of the sweep, so a list that chose on
        // release alone would be caught as well.
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, c.over.last());
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
        EXPECT_EQ(model->selectedNoteURL(), path(QStringLiteral("Garden.md")));
        EXPECT_TRUE(list()->selectionModel()->isSelected(row(QStringLiteral("Garden.md"))));
    }

    // A click still chooses.
    click(row(QStringLiteral("Plan.md")));
    EXPECT_EQ(opened, QStringList{path(QStringLiteral("Plan.md"))});
}

// While a search is shown, the folders holding its matches are open; closing
// it shows again what the user had open.
TEST_F(NotesSidebarView, ASearchOpensTheFoldersHoldingItsMatchesUntilItCloses)
{
    const QModelIndex unsortedIdeas = sidebar->rows().index(0, 0, sidebar->rows().headerIndex(std::nullopt));
    ASSERT_EQ(Rows::rowKind(unsortedIdeas), Rows::RowKind::folder);
    // Only the folder under Unsorted is opened; the Ideas folder under Work stays closed. The two
    // cases that find River thus need the search to open a folder that the user had left closed.
    list()->expand(unsortedIdeas);
    const QStringList before = shownRows(*list());
    ASSERT_EQ(before, (QStringList{"Unsorted", "  Ideas", "    Seeds", "  Garden", "Work", "  Ideas", "  Plan",
                                   "  Report", "A & <b>B</b>"}));

    const struct {
        const char* name;
        const char* text;
        QStringList shown;
    } cases[] = {
        {"a_name_in_a_folder_the_user_opened", "seed", {"Unsorted", "  Ideas", "    Seeds"}},
        {"a_name_in_a_closed_folder", "river", {"Work", "  Ideas", "    River"}},
        {"a_text_in_a_closed_folder", "walk", {"Work", "  Ideas", "    River"}},
        // The heading's title matches: all its notes show; its folder holds no match of its own.
        {"a_heading_title", "work", {"Work", "  Ideas", "  Plan", "  Report"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sidebar->searchButton()->click();
        QTest::keyClicks(sidebar->searchField(), QString::fromUtf8(c.text));
        // A match in a note's text arrives some time after the typing, so the rows are polled for
        // up to five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownRows(*list()) == c.shown; }, 5000))
            << shownRows(*list()).join(u'|').toStdString();
        sidebar->searchButton()->click();
        // Closing needs no wait: the user's own expansion must be back as soon as the click
        // returns. This also resets the list for the next case.
        EXPECT_EQ(shownRows(*list()), before);
    }
}

TEST_F(NotesSidebarView, TheNoteMenuMovesAndRegroups)
{
    // The button that opens the menu does not open the note.
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, centre(row(QStringLiteral("Plan.md"))));
    EXPECT_TRUE(opened.isEmpty());

    QMenu* menu = rightClick(row(QStringLiteral("Plan.md")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu), (QStringList{"Rename\u2026", "Delete", "-", "Move Up", "Move Down", "-", "Move to"}));
    EXPECT_FALSE(entry(menu, QStringLiteral("Move Up"))->isEnabled()) << "Plan is the first note of Work's top level";
    EXPECT_TRUE(entry(menu, QStringLiteral("Move Down"))->isEnabled());
    QMenu* moveTo = entry(menu, QStringLiteral("Move to"))->menu();
    ASSERT_TRUE(moveTo);
    // In menu text a single ampersand marks a shortcut letter, so the title's own one is doubled
    // to be shown. The check mark stands at the group the note is in now.
    EXPECT_EQ(entries(moveTo), (QStringList{"Unsorted", "-", "[x] Work", "A && <b>B</b>"}));
    entry(menu, QStringLiteral("Move Down"))->trigger();
    // Triggering an entry from code does not close the menu as a click would, so it is closed by
    // hand.
    menu->close();
    EXPECT_EQ(shownRows(*list()).mid(4, 4), (QStringList{"Work", "  Ideas", "  Report", "  Plan"}));

    menu = rightClick(row(QStringLiteral("Plan.md")));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(entry(menu, QStringLiteral("Move Up"))->isEnabled());
    EXPECT_FALSE(entry(menu, QStringLiteral("Move Down"))->isEnabled());
    entry(entry(menu, QStringLiteral("Move to"))->menu(), QStringLiteral("A && <b>B</b>"))->trigger();
    menu->close();
    // The model is asked as well as the rows, since the assignment is what puts the note under its
    // heading.
    EXPECT_EQ(model->noteAssignments().value(path(QStringLiteral("Plan.md"))), other());
    // With Plan gone, Work keeps only its Ideas folder and Report, so the next header moves up to
    // position 7.
    EXPECT_EQ(shownRows(*list()).mid(7), (QStringList{"A & <b>B</b>", "  Plan"}));

    // The Menu key opens the selected note's menu.
    click(row(QStringLiteral("Garden.md")));
    // The position lies in the top corner, away from Garden's row. The menu must therefore come
    // from the selection, and the names recorded below prove that it did.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), list()->viewport()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(list()->viewport(), &key);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(entry(menu, QStringLiteral("Move to"))->menu()).first(), QStringLiteral("[x] Unsorted"));
    // Two entries of one menu can be triggered in turn because the fixture only records the
    // requests: no note is renamed or deleted in between.
    entry(menu, QStringLiteral("Rename\u2026"))->trigger();
    entry(menu, QStringLiteral("Delete"))->trigger();
    menu->close();
    EXPECT_EQ(renamed, QStringList{path(QStringLiteral("Garden.md"))});
    EXPECT_EQ(deleted, QStringList{path(QStringLiteral("Garden.md"))});
}

TEST_F(NotesSidebarView, FoldersHeadersAndEmptySpaceHaveNoNoteMenu)
{
    const QModelIndex ideas = sidebar->rows().index(0, 0, sidebar->rows().headerIndex(std::nullopt));
    ASSERT_EQ(Rows::rowKind(ideas), Rows::RowKind::folder);
    EXPECT_EQ(rightClick(ideas), nullptr);
    // Five pixels above the lower edge lies below the last row, so no note is under the pointer.
    EXPECT_EQ(rightClick(list()->viewport(), QPoint(10, list()->viewport()->height() - 5)), nullptr);
    NotesSidebarSectionHeader* unsorted = sidebar->sectionHeader(std::nullopt);
    EXPECT_EQ(rightClick(unsorted, QPoint(5, 5)), nullptr);
}

TEST_F(NotesSidebarView, WithoutHeadingsMoveToHoldsOnlyUnsorted)
{
    // Deleting a heading does not delete its notes: Plan was in Work and is found under Unsorted
    // afterwards. The divider in the submenu goes together with the last heading.
    model->deleteHeading(work());
    model->deleteHeading(other());
    EXPECT_EQ(shownRows(*list()).first(), QStringLiteral("Unsorted"));
    QMenu* menu = rightClick(row(QStringLiteral("Plan.md")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(entry(menu, QStringLiteral("Move to"))->menu()), QStringList{"[x] Unsorted"});
    menu->close();
}

TEST_F(NotesSidebarView, TheHeadingMenuMovesRenamesAndDeletesAtOnce)
{
    QMenu* menu = rightClick(sidebar->sectionHeader(work()), QPoint(5, 5));
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu), (QStringList{"Move Up", "Move Down", "-", "Rename Heading\u2026", "Delete Heading"}));
    // Work is the first of two headings, so it can only move down. After that move it is the last,
    // and the two entries change places.
    EXPECT_FALSE(entry(menu, QStringLiteral("Move Up"))->isEnabled());
    entry(menu, QStringLiteral("Move Down"))->trigger();
    menu->close();
    ASSERT_EQ(model->headings().size(), 2);
    EXPECT_EQ(model->headings().first().id, other());

    menu = rightClick(sidebar->sectionHeader(work()), QPoint(5, 5));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(entry(menu, QStringLiteral("Move Up"))->isEnabled());
    EXPECT_FALSE(entry(menu, QStringLiteral("Move Down"))->isEnabled());
    // Renaming only reaches the callback, so the heading still exists when the same menu deletes
    // it. The deletion needs no callback and takes effect in the model at once.
    entry(menu, QStringLiteral("Rename Heading\u2026"))->trigger();
    EXPECT_EQ(renamedHeadings, QStringList{"Work"});
    entry(menu, QStringLiteral("Delete Heading"))->trigger();
    menu->close();
    EXPECT_EQ(model->headings().size(), 1) << "no confirmation is asked";
    // The assignments to a heading go with it, so Plan does not keep an id that no heading has.
    EXPECT_FALSE(model->noteAssignments().contains(path(QStringLiteral("Plan.md"))));
    EXPECT_EQ(sidebar->sectionHeader(work()), nullptr);
}

TEST_F(NotesSidebarView, TheSearchFieldNarrowsByNameThenByContent)
{
    sidebar->searchButton()->click();
    ASSERT_TRUE(sidebar->searchField()->isVisible());
    EXPECT_TRUE(sidebar->searchField()->hasFocus());
    EXPECT_EQ(sidebar->searchField()->placeholderText(), QStringLiteral("Search notes"));
    EXPECT_EQ(sidebar->searchButton()->accessibleName(), QStringLiteral("Close Search"));

    QTest::keyClicks(sidebar->searchField(), QStringLiteral("riv"));
    // Name matches are checked without waiting, so they have to follow each key directly.
    EXPECT_EQ(shownRows(*list()), (QStringList{"Work", "  Ideas", "    River"}));

    sidebar->searchField()->clear();
    QElapsedTimer typing;
    // The clock starts before the first key. A content result seen in less than 250 milliseconds
    // would mean that the search did not hold back while the user types.
    typing.start();
    QTest::keyClicks(sidebar->searchField(), QStringLiteral("basil"));
    // Until the text search reports, the list is empty and the message for no results stands in
    // its place. It has to disappear once Garden is found by its text.
    EXPECT_TRUE(shownRows(*list()).isEmpty()) << "no name holds it";
    EXPECT_TRUE(sidebar->emptyState()->isVisible());
    EXPECT_EQ(sidebar->emptyState()->titleLabel()->text(), QStringLiteral("No Results"));
    EXPECT_EQ(sidebar->emptyState()->messageLabel()->text(), QStringLiteral("No notes contain \u201Cbasil\u201D."));
    EXPECT_FALSE(sidebar->emptyState()->newNoteButton()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownRows(*list()).isEmpty(); }, 5000));
    EXPECT_GE(typing.elapsed(), 250);
    EXPECT_EQ(shownRows(*list()), (QStringList{"Unsorted", "  Garden"}));
    EXPECT_FALSE(sidebar->emptyState()->isVisible());

    // Escape closes the field and shows every note again.
    QTest::keyClick(sidebar->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(sidebar->searchField()->isVisible());
    EXPECT_EQ(sidebar->searchField()->text(), QString());
    EXPECT_EQ(sidebar->searchButton()->accessibleName(), QStringLiteral("Search Notes"));
    // All nine starting rows are back, and the folder that the search for River had opened is
    // closed again, or its note would make ten.
    EXPECT_EQ(shownRows(*list()).size(), 9);

    // So does the button.
    sidebar->searchButton()->click();
    QTest::keyClicks(sidebar->searchField(), QStringLiteral("zzz"));
    sidebar->searchButton()->click();
    EXPECT_FALSE(sidebar->searchField()->isVisible());
    // The button clears the query as well as hiding the field; otherwise "zzz" would go on hiding
    // every note.
    EXPECT_EQ(sidebar->search().searchText(), QString());
    EXPECT_EQ(shownRows(*list()).size(), 9);
}

TEST_F(NotesSidebarView, WithNothingToShowItInvitesAFirstNote)
{
    // Both headings have to go too, because a heading without notes still shows its header and the
    // list would not be empty.
    model->deleteHeading(work());
    model->deleteHeading(other());
    for (const char* note : {"Garden.md", "Ideas/Seeds.md", "Ideas/River.md", "Plan.md", "Report.md"})
        ASSERT_TRUE(QFile::remove(path(QString::fromUtf8(note))));
    // The files were removed behind the model's back, so it has to read the folder again before it
    // can know.
    ASSERT_TRUE(model->reloadNoteList());
    EXPECT_TRUE(shownRows(*list()).isEmpty());
    NotesSidebarEmptyState* empty = sidebar->emptyState();
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("No Notes"));
    EXPECT_EQ(empty->messageLabel()->text(), QStringLiteral("Create a note to get started."));
    // Here the button is offered, unlike in the state for a search without results.
    ASSERT_TRUE(empty->newNoteButton()->isVisible());
    empty->newNoteButton()->click();
    // The Unsorted header returns with its first note, as it is not shown when there is nothing at
    // all.
    EXPECT_EQ(shownRows(*list()), (QStringList{"Unsorted", "  Untitled"}));
    EXPECT_FALSE(empty->isVisible());
}

TEST_F(NotesSidebarView, HeadersHighlightWhileFilesAreDraggedOverThem)
{
    const std::unique_ptr<QMimeData> note(files({path(QStringLiteral("Garden.md"))}));
    NotesSidebarSectionHeader* workHeader = sidebar->sectionHeader(work());
    NotesSidebarSectionHeader* otherHeader = sidebar->sectionHeader(other());
    NotesSidebarSectionHeader* unsorted = sidebar->sectionHeader(std::nullopt);

    ASSERT_TRUE(dragOver(workHeader, *note));
    // The id names the heading under the drag, and std::nullopt means none. Unsorted has no id to
    // report, so it has a flag of its own.
    EXPECT_EQ(sidebar->targetedHeadingID(), work());
    EXPECT_TRUE(workHeader->isTargeted());
    leave(workHeader);
    ASSERT_TRUE(dragOver(otherHeader, *note));
    EXPECT_EQ(sidebar->targetedHeadingID(), other());
    EXPECT_FALSE(workHeader->isTargeted()) << "one heading at a time";
    EXPECT_TRUE(otherHeader->isTargeted());
    leave(otherHeader);
    EXPECT_EQ(sidebar->targetedHeadingID(), std::nullopt);
    EXPECT_FALSE(otherHeader->isTargeted());

    ASSERT_TRUE(dragOver(unsorted, *note));
    EXPECT_TRUE(sidebar->isUnsortedTargeted());
    leave(unsorted);
    EXPECT_FALSE(sidebar->isUnsortedTargeted());

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    // Data without file addresses is refused at the enter event, so the header must not light up
    // even for a moment.
    EXPECT_FALSE(dragOver(workHeader, text)) << "only files are taken";
    EXPECT_FALSE(workHeader->isTargeted());
    // Anything the drags might have put off gets its turn here, so an assignment wrongly started
    // by hovering could still show its error.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->errorMessage(), QString());
}

TEST_F(NotesSidebarView, DroppingNotesOnAHeaderRegroupsTheFirst)
{
    const std::unique_ptr<QMimeData> three(files(
        {path(QStringLiteral("Garden.md")), path(QStringLiteral("Ideas/Seeds.md")), path(QStringLiteral("Plan.md"))}));
    // Garden, the first of the three files, is the only one to move. Seeds must stay unsorted and
    // Plan must stay in Work, which shows that the others are passed over and not assigned later.
    ASSERT_TRUE(dropOn(sidebar->sectionHeader(other()), *three));
    // A drop ends the highlight by itself, as no leave event follows it.
    EXPECT_FALSE(sidebar->targetedHeadingID().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->noteAssignments().contains(path(QStringLiteral("Garden.md"))); }));
    EXPECT_EQ(model->noteAssignments().value(path(QStringLiteral("Garden.md"))), other());
    EXPECT_FALSE(model->noteAssignments().contains(path(QStringLiteral("Ideas/Seeds.md"))));
    EXPECT_EQ(model->noteAssignments().value(path(QStringLiteral("Plan.md"))), work());

    const std::unique_ptr<QMimeData> plan(files({path(QStringLiteral("Plan.md"))}));
    ASSERT_TRUE(dropOn(sidebar->sectionHeader(std::nullopt), *plan));
    // Moving a note to Unsorted removes its entry from the assignments instead of storing a
    // special value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->noteAssignments().contains(path(QStringLiteral("Plan.md"))); }));

    // Onto a collapsed heading: assigned, and hidden until it is shown.
    sidebar->sectionHeader(work())->collapseButton()->click();
    ASSERT_TRUE(dropOn(sidebar->sectionHeader(work()), *plan));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->noteAssignments().value(path(QStringLiteral("Plan.md"))) == work(); }));
    // The notes of a collapsed heading have no rows in the model at all, so the index is invalid
    // although the assignment is made.
    EXPECT_FALSE(row(QStringLiteral("Plan.md")).isValid());
}

TEST_F(NotesSidebarView, AFileFromElsewhereIsNotAssigned)
{
    const QString outside = QDir(temporary.path()).filePath(QStringLiteral("outside.md"));
    TestFiles::write(outside, "elsewhere");
    const std::unique_ptr<QMimeData> data(files({outside}));
    // The header accepts any local file, and whether it belongs to the notes folder is found out
    // afterwards. The refusal therefore arrives as an error message in the model and not as a
    // refused drop.
    ASSERT_TRUE(dropOn(sidebar->sectionHeader(work()), *data));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->errorMessage().isEmpty(); }));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The selected note is not in the Notes folder."));
    // The three assignments are those written by the fixture for River, Plan and Report; the
    // outside file has added none.
    EXPECT_EQ(model->noteAssignments().size(), 3);
}

}
