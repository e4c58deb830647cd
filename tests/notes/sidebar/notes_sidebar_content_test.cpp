/*
 * Checks which groups, notes and empty-state texts the sidebar shows for a given set of notes,
 * headings, search text and search results. Notes are first sorted into groups by their assigned
 * heading, and compute then narrows those groups. The shown groups are flattened into one line of
 * text, so a case can state its whole expected sidebar as a string. The inputs go in as values,
 * with no view or model involved.
 */
#include "notes/sidebar/notes_sidebar_content.h"
#include "sidebar_trees.h"
#include "support/qt_printers.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace qm {

using namespace SidebarTrees;

namespace {

const NoteHeading work{QUuid::createUuid(), QStringLiteral("Work")};
// The title holds markup characters so that the tests notice if it is treated as anything but
// plain text.
const NoteHeading travel{QUuid::createUuid(), QStringLiteral("Travel & <b>Trips</b>")};

// Unsorted: Inbox, Ideas/Garden; Work: Plan, Ideas/Budget; Travel: Rome.
// Archive holds nothing and "Later" names a heading that does not exist.
struct Workspace {
    QList<NoteTreeItem> notes{
        folder(QStringLiteral("Archive"), {}),
        folder(QStringLiteral("Ideas"), {note(QStringLiteral("Ideas/Garden.md")), note(QStringLiteral("Ideas/Budget.md"))}),
        note(QStringLiteral("Inbox.md")),
        note(QStringLiteral("Plan.md")),
        note(QStringLiteral("Rome.md")),
        note(QStringLiteral("Later.md")),
    };
    QList<NoteHeading> headings{work, travel};
    // Assignments go by the note's path, not by its folder. Budget is assigned to Work and Garden
    // to nothing, so the folder Ideas appears in both groups with a different note in each.
    NoteOrdering::Assignments assignments{
        {QStringLiteral("/n/Plan.md"), work.id},
        {QStringLiteral("/n/Ideas/Budget.md"), work.id},
        {QStringLiteral("/n/Rome.md"), travel.id},
        {QStringLiteral("/n/Later.md"), QUuid::createUuid()},
    };
    // Without a value the search has names and titles alone to go by.
    std::optional<NotesSidebarSearchResults> results;

    NotesSidebarContent content(const QString& searchText) const
    {
        return NotesSidebarContent::compute(
            {NoteOrdering::notesByHeading(notes, assignments), headings, searchText, results});
    }
};

// "Unsorted: ... | Work: ... | Travel & ...: ..." with the outline of each shown group.
QString shown(const NotesSidebarContent& content)
{
    QStringList groups;
    // A group that is shown but holds no notes still adds its title, which tells it apart from a
    // group that is hidden. Two visible empty groups come out as "Unsorted:  | Work: ".
    if (content.showsUnsorted)
        groups.append(QStringLiteral("Unsorted: ") + outline(content.unsortedNotes));
    for (const NotesSidebarHeadingSection& section : content.sections)
        groups.append(section.heading.title + QStringLiteral(": ") + outline(section.notes));
    return groups.join(QStringLiteral(" | "));
}

}

TEST(NotesSidebarContent, GroupsUnderHeadingsAndNarrowsByName)
{
    const Workspace workspace;
    struct Case {
        const char* name;
        QString searchText;
        QString expected;
    };
    // Budget's path contains Ideas, yet searching for Ideas must not find it, because just the
    // note's own name and the heading titles count. With "budget" the folder comes back as the
    // parent of a match, without Garden, which belongs to another group.
    const Case cases[] = {
        {"no search: every group, notes of unknown headings nowhere", QString(),
         "Unsorted: Ideas[Garden] Inbox | Work: Ideas[Budget] Plan | Travel & <b>Trips</b>: Rome"},
        {"names match ignoring case", QStringLiteral("GARD"), "Unsorted: Ideas[Garden]"},
        {"white space around the word is ignored", QStringLiteral("  \tplan\n "), "Work: Plan"},
        {"only white space is no search", QStringLiteral("   "),
         "Unsorted: Ideas[Garden] Inbox | Work: Ideas[Budget] Plan | Travel & <b>Trips</b>: Rome"},
        {"a heading whose title matches keeps all its notes", QStringLiteral("wor"), "Work: Ideas[Budget] Plan"},
        {"a title is matched as plain text", QStringLiteral("<b>"), "Travel & <b>Trips</b>: Rome"},
        {"a folder's own name never matches", QStringLiteral("Ideas"), ""},
        {"a folder stays for a note below it", QStringLiteral("budget"), "Work: Ideas[Budget]"},
        {"a note of an unknown heading never shows", QStringLiteral("Later"), ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(shown(workspace.content(test.searchText)), test.expected) << test.name;
}

TEST(NotesSidebarContent, ContentResultsCountOnlyForTheirOwnQuery)
{
    Workspace workspace;
    // Neither Inbox nor Rome has the word in its name, so they can appear only through these
    // results.
    workspace.results = NotesSidebarSearchResults{QStringLiteral("river"),
                                                  {QStringLiteral("/n/Inbox.md"), QStringLiteral("/n/Rome.md")}};
    // The spaces around the search text are trimmed before it is compared with the query the
    // results belong to, so the results still apply.
    EXPECT_EQ(shown(workspace.content(QStringLiteral(" river "))), "Unsorted: Inbox | Travel & <b>Trips</b>: Rome");
    // Typing on: until a search for the new text is applied, names decide.
    EXPECT_EQ(shown(workspace.content(QStringLiteral("rivers"))), "");
    // Rome is shown here because its name contains the text. Inbox, which is in the stale results
    // as well, stays away.
    EXPECT_EQ(shown(workspace.content(QStringLiteral("rom"))), "Travel & <b>Trips</b>: Rome");
    // A matching title still shows the whole group, whatever the results hold.
    EXPECT_EQ(shown(workspace.content(QStringLiteral("work"))), "Work: Ideas[Budget] Plan");
}

TEST(NotesSidebarContent, EmptyStatesAndEmptyGroups)
{
    struct Case {
        const char* name;
        QList<NoteTreeItem> notes;
        QList<NoteHeading> headings;
        QString searchText;
        QString expected;
        bool showsEmptyState;
        QString title;
        QString message;
    };
    const QList<NoteTreeItem> one{note(QStringLiteral("Inbox.md"))};
    const QList<NoteTreeItem> emptyFolder{folder(QStringLiteral("Empty"), {})};
    // The empty state depends on whether a group is shown, not on whether there are notes:
    // headings without notes still put up their headers and so prevent it. A folder without notes
    // does not count as content. The no-match message quotes the trimmed word, so "  zebra "
    // appears without its spaces.
    const Case cases[] = {
        {"nothing at all", {}, {}, {}, "", true, "No Notes", "Create a note to get started."},
        {"an empty folder is no note", emptyFolder, {}, {}, "", true, "No Notes", "Create a note to get started."},
        {"headings without notes: every header over an empty group", {}, {work, travel}, {},
         "Unsorted:  | Work:  | Travel & <b>Trips</b>: ", false, {}, {}},
        {"notes without headings", one, {}, {}, "Unsorted: Inbox", false, {}, {}},
        {"a matching title without notes still shows", {}, {work}, QStringLiteral("work"), "Work: ", false, {}, {}},
        {"no match anywhere", one, {work}, QStringLiteral("  zebra "), "", true, "No Results",
         "No notes contain \u201Czebra\u201D."},
    };
    for (const Case& test : cases) {
        // No assignments are passed, so the notes in these cases all fall under Unsorted.
        const NotesSidebarContent content =
            NotesSidebarContent::compute({NoteOrdering::notesByHeading(test.notes, {}), test.headings, test.searchText,
                                          std::nullopt});
        EXPECT_EQ(shown(content), test.expected) << test.name;
        EXPECT_EQ(content.showsEmptyState, test.showsEmptyState) << test.name;
        // Title and message have a meaning only while the empty state is shown, so the other cases
        // leave them out.
        if (test.showsEmptyState) {
            EXPECT_EQ(content.emptyStateTitle(), test.title) << test.name;
            EXPECT_EQ(content.emptyStateMessage(), test.message) << test.name;
            // A new note is offered when there is nothing to show, but not when a search merely
            // found nothing.
            EXPECT_EQ(content.emptyStateOffersNewNote(), test.searchText.isEmpty()) << test.name;
        }
    }
}

TEST(NotesSidebarContent, HeadingsOfferCollapsingOnlyOverNotes)
{
    Workspace workspace;
    const NoteHeading empty{QUuid::createUuid(), QStringLiteral("Empty")};
    workspace.headings.append(empty);
    const NotesSidebarContent all = workspace.content({});
    // Sections follow the order of the headings, so the appended one is at index 2. The size is
    // asserted first because the next lines index into the list.
    ASSERT_EQ(all.sections.size(), 3);
    EXPECT_TRUE(all.sections[0].hasNotes);
    EXPECT_FALSE(all.sections[2].hasNotes);
    // Narrowed by a search, a section still had notes before filtering.
    const NotesSidebarContent narrowed = workspace.content(QStringLiteral("plan"));
    ASSERT_EQ(narrowed.sections.size(), 1);
    EXPECT_TRUE(narrowed.sections[0].hasNotes);
    EXPECT_EQ(outline(narrowed.sections[0].notes), "Plan");
}

}
