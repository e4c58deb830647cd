/*
 * Runs the sidebar's search over real note files and checks which notes stay on show. Setting the
 * text narrows the rows by name at once; a content search follows in the background, and its
 * results change the rows when they land. The tests read the rows as one flat string and keep the
 * event loop running while they wait, since results are delivered there. Some tests call
 * scheduleSearch themselves to start a run that typing did not cause.
 */
#include "sidebar_fixture.h"
#include "sidebar_trees.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

namespace qm {

using SidebarTrees::outline;

namespace {

// The notes the sidebar shows, group by group.
QString shownNotes(const NotesSidebarContent& content)
{
    // Unsorted notes come first, then the sections in order. A group that is present but has no
    // notes still adds an empty entry, so two empty groups give " | " and not "". A comparison
    // with "" therefore also shows that at most one empty group is left.
    QStringList groups;
    if (content.showsUnsorted)
        groups.append(outline(content.unsortedNotes));
    for (const NotesSidebarHeadingSection& section : content.sections)
        groups.append(outline(section.notes));
    return groups.join(QStringLiteral(" | "));
}

}

class NotesSidebarSearchTest : public SidebarFixture {};

TEST_F(NotesSidebarSearchTest, NamesNarrowAtOnceAndContentsAfterThePause)
{
    QSignalSpy applied(search.get(), &NotesSidebarSearch::searchResultsChanged);
    QElapsedTimer typing;
    typing.start();
    search->setSearchText(QStringLiteral("r"));
    // Garden and River hold an "r" themselves. Plan does not: it stays because its heading,
    // "Work", does. With "ri" the heading no longer matches, so Plan goes and River alone is left.
    EXPECT_EQ(shownNotes(rows->content()), "Garden | Ideas[River] Plan") << "a title holding it shows its group";
    search->setSearchText(QStringLiteral("ri"));
    EXPECT_EQ(shownNotes(rows->content()), "Ideas[River]") << "only names match until the content search lands";
    search->setSearchText(QStringLiteral("  ba "));
    EXPECT_TRUE(search->isSearching());
    EXPECT_EQ(shownNotes(rows->content()), "");

    ASSERT_TRUE(QTest::qWaitFor([&] { return search->searchResults().has_value(); }, 5000));
    // The timer started before the first of the three texts was set, so this lower bound also
    // covers a pause counted from the last one.
    EXPECT_GE(typing.elapsed(), 250) << "the content search waits for typing to pause";
    EXPECT_EQ(applied.count(), 1) << "each keystroke cancelled the search before it";
    EXPECT_EQ(search->searchResults()->query, QStringLiteral("ba"));
    EXPECT_EQ(search->searchResults()->notePaths, keys({"Garden.md"}));
    EXPECT_EQ(shownNotes(rows->content()), "Garden") << "its text holds \"basil\"";
    EXPECT_FALSE(search->isSearching());

    // The results for "ba" named Garden, so the empty rows below also show that results of an
    // earlier query are not used for the new text.
    search->setSearchText(QStringLiteral("water"));
    EXPECT_EQ(shownNotes(rows->content()), "") << "names alone match nothing yet";
    // Polls the rows and not has_value(), so the wait ends on the right state even if results for
    // "ba" were still held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNotes(rows->content()) == "Ideas[River]"; }, 5000));

    // Closing the search empties the text: all notes again, no results kept.
    search->setSearchText(QString());
    // Nothing waits before these checks: clearing the text has to take effect within the call
    // itself.
    EXPECT_FALSE(search->searchResults().has_value());
    EXPECT_FALSE(search->isSearching());
    EXPECT_EQ(shownNotes(rows->content()), "Garden | Ideas[River] Plan");
}

TEST_F(NotesSidebarSearchTest, OnlyWhiteSpaceSearchesNothing)
{
    search->setSearchText(QStringLiteral(" \t "));
    EXPECT_FALSE(search->isSearching());
    EXPECT_FALSE(search->searchResults().has_value());
    EXPECT_EQ(shownNotes(rows->content()), "Garden | Ideas[River] Plan");
}

TEST_F(NotesSidebarSearchTest, TheSameResultsAreNotAppliedAgain)
{
    search->setSearchText(QStringLiteral("notes"));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(search->searchResults().has_value());
    // The spies are created after the first search has landed, so they count what the repeated run
    // does and nothing earlier. That run has the same query and the same notes.
    QSignalSpy applied(search.get(), &NotesSidebarSearch::searchResultsChanged);
    QSignalSpy rebuilt(rows.get(), &NotesSidebarItemModel::contentChanged);
    search->scheduleSearch(search->searchText(), model->notes(), false, false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(rebuilt.count(), 0);
}

TEST_F(NotesSidebarSearchTest, AResultForAnotherTextIsDropped)
{
    // "basil" is in Garden and "water" in River, so if the second run were applied, both the query
    // and the paths below would change.
    search->setSearchText(QStringLiteral("basil"));
    ASSERT_TRUE(waitUntilIdle());
    // A search whose query is no longer the field's text changes nothing.
    search->scheduleSearch(QStringLiteral("water"), model->notes(), false, true);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(search->searchResults()->query, QStringLiteral("basil"));
    EXPECT_EQ(search->searchResults()->notePaths, keys({"Garden.md"}));
}

TEST_F(NotesSidebarSearchTest, TheOpenNotesUnsavedTextIsSearchedOnceEditsSettle)
{
    ASSERT_TRUE(model->openNote(path(QStringLiteral("Garden.md"))));
    search->setSearchText(QStringLiteral("tomato"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNotes(rows->content()) == "Garden"; }, 5000));

    // The edit is not saved yet; the file still holds "tomatoes".
    model->document().applyUserEdit(QStringLiteral("only basil now"), NoteDocument::EditSource::editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNotes(rows->content()).isEmpty(); }, 5000));
    // The file still holds the word, so the rows can have become empty only by searching the text
    // of the open document.
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("Garden.md"))), "tomatoes and basil");
    EXPECT_TRUE(rows->content().showsEmptyState);
    EXPECT_EQ(rows->content().emptyStateMessage(), QStringLiteral("No notes contain \u201Ctomato\u201D."));
}

// Another program writes the word into the open note; the note is read
// again from disk, and the search sees what the note now shows.
TEST_F(NotesSidebarSearchTest, TheOpenNoteReadAgainFromDiskIsSearchedAgain)
{
    const struct {
        const char* name;
        const char* typed; // the user's unsaved words; none: no edits
    } cases[] = {
        {"reloaded_when_the_window_is_activated", nullptr},
        {"edits_kept_as_a_copy", "my own words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::writeExternally(path(QStringLiteral("Garden.md")), "tomatoes and basil");
        // Opening Plan in between makes Garden be opened anew, from the file just written, in both
        // rounds. Without it the second round would start with Garden already open from the first.
        ASSERT_TRUE(model->openNote(path(QStringLiteral("Plan.md"))));
        ASSERT_TRUE(model->openNote(path(QStringLiteral("Garden.md"))));
        search->setSearchText(QStringLiteral("kiwi"));
        if (c.typed)
            model->document().applyUserEdit(QString::fromUtf8(c.typed), NoteDocument::EditSource::editor);
        // Both have to be over before the file changes. A settle still pending could start a
        // search of its own, and the test would then pass even if reading the note again started
        // none.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->isSearching() && !model->document().hasPendingSettle(); },
                                    5000));
        ASSERT_TRUE(search->searchResults().has_value());
        ASSERT_EQ(shownNotes(rows->content()), "");

        TestFiles::writeExternally(path(QStringLiteral("Garden.md")), "a kiwi and basil");
        if (c.typed)
            ASSERT_TRUE(model->keepEditsAsConflictCopyAndReload());
        else
            model->refreshAfterActivation();
        // Checked before the rows, so that a failed reload is told apart from a search that did
        // not follow it.
        ASSERT_EQ(model->document().text(), QStringLiteral("a kiwi and basil"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotes(rows->content()) == "Garden"; }, 5000))
            << shownNotes(rows->content()).toStdString();
        search->setSearchText(QString());
    }
}

TEST_F(NotesSidebarSearchTest, ANewNoteWaitsForTheRerunThatFollowsTheNoteList)
{
    search->setSearchText(QStringLiteral("water"));
    ASSERT_TRUE(waitUntilIdle());
    // The word is in the name alone, the text being "spray". A name match is thus not enough to
    // show a new note while older results are in force.
    addNote(QStringLiteral("Waterfalls.md"), "spray");
    ASSERT_TRUE(model->reloadNoteList());
    // The re-run starts at once; until it lands the old results hide the new note.
    EXPECT_TRUE(search->isSearching());
    EXPECT_EQ(shownNotes(rows->content()), "Ideas[River]");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNotes(rows->content()) == "Waterfalls | Ideas[River]"; }, 5000));
}

TEST_F(NotesSidebarSearchTest, AnUnreadableNoteIsReportedByTypingOnly)
{
    // Gone from the disk but still listed: its text cannot be read.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plan.md"))));
    const QString expected = QStringLiteral("Unable to search Plan.md: No such file or directory");

    search->setSearchText(QStringLiteral("water"));
    ASSERT_TRUE(waitUntilIdle());
    // A note that cannot be read does not end the search: River is still found.
    EXPECT_EQ(search->searchResults()->notePaths, keys({"Ideas/River.md"}));
    EXPECT_EQ(model->errorMessage(), expected);

    // Re-runs after settled edits stay silent.
    model->setErrorMessage(QString());
    ASSERT_TRUE(model->openNote(path(QStringLiteral("Garden.md"))));
    model->document().applyUserEdit(QStringLiteral("water lilies"), NoteDocument::EditSource::editor);
    // A second match appears only when the re-run has landed, so the silence checked next is that
    // of a finished search.
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->searchResults()->notePaths.size() == 2; }, 5000));
    EXPECT_EQ(model->errorMessage(), QString());

    // Every search started by typing reports it again, also with unchanged results.
    search->setSearchText(QStringLiteral("wate"));
    // The field already held "water" before "wate" was set; the detour makes this call a real
    // change of text.
    search->setSearchText(QStringLiteral("water"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(model->errorMessage(), expected);
}

TEST_F(NotesSidebarSearchTest, EndingTheSidebarStopsItsSearch)
{
    // Some 800,000 bytes to read make it likely that the background search is still at work when
    // the sidebar goes away.
    for (int i = 0; i < 200; ++i)
        addNote(QStringLiteral("Many/Note %1.md").arg(i), QByteArray(4000, 'x'));
    ASSERT_TRUE(model->reloadNoteList());
    search->setSearchText(QStringLiteral("water"));
    search->scheduleSearch(search->searchText(), model->notes(), false, true);
    ASSERT_TRUE(search->isSearching());
    // The rows were built on the search, so they go first. The events processed afterwards would
    // deliver anything the search had left queued.
    rows.reset();
    search.reset(); // cancels and waits for the background search; nothing is applied later
    QCoreApplication::processEvents();
    EXPECT_EQ(model->errorMessage(), QString());
}

}
