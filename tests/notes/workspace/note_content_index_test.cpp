/*
 * Runs searches of the note index against real files in a temporary folder and checks which paths
 * match, which error is reported and what stays cached. A note can match by its name or by its
 * text, and the text comes from the unsaved note, a cache entry or the file itself. Each search
 * gets its paths as an explicit list, so the tests decide what is looked at and in which order.
 */
#include "notes/workspace/note_content_index.h"

#include "support/test_files.h"
#include "workspace_test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

class NoteContentIndexSearch : public testing::Test {
protected:
    QTemporaryDir root;
    NoteContentIndex index;
    QString path(const QString& name) const { return root.path() + u'/' + name; }
};

TEST_F(NoteContentIndexSearch, MatchesNamesWithoutReadingAndContentIgnoringCase)
{
    write(path("Meeting Notes.md"), "");
    ::chmod(QFile::encodeName(path("Meeting Notes.md")).constData(), 0);
    write(path("plan.md"), "We MEET on Friday");
    write(path("other.md"), "nothing here");

    NoteContentIndex::SearchResult result;
    {
        // Mode 0 does not stop a privileged process from reading, so the search runs inside this
        // scope. The result is declared outside to outlive it.
        WithoutPermissionOverride restricted;
        result = index.search(QStringLiteral("meet"), {path("Meeting Notes.md"), path("plan.md"), path("other.md")});
    }
    EXPECT_EQ(result.matchingPaths, (QSet<QString>{path("Meeting Notes.md"), path("plan.md")}));
    EXPECT_EQ(result.firstError, QString());
    // The name already matched, so the file was not opened and nothing was cached. other.md had to
    // be read to be ruled out, and that text is kept.
    EXPECT_FALSE(index.contains(path("Meeting Notes.md")));
    EXPECT_TRUE(index.contains(path("other.md")));
}

TEST_F(NoteContentIndexSearch, TheOpenNotesUnsavedTextReplacesItsFile)
{
    write(path("open.md"), "on disk");
    const QStringList urls = {path("open.md")};
    EXPECT_TRUE(index.search(QStringLiteral("typed"), urls, NoteContentIndex::UnsavedNote{path("open.md"), "Typed"})
                    .matchingPaths.contains(path("open.md")));
    EXPECT_TRUE(index.search(QStringLiteral("disk"), urls, NoteContentIndex::UnsavedNote{path("open.md"), "Typed"})
                    .matchingPaths.isEmpty());
    EXPECT_FALSE(index.contains(path("open.md"))) << "the unsaved text is not cached";
}

TEST_F(NoteContentIndexSearch, UsesTheCacheWhileTheDateIsUnchangedAndReadsAgainAfterAChange)
{
    write(path("n.md"), "first words");
    const auto date = FileInfo::modificationTime(path("n.md")).toOptional();
    // An entry for the file's current date is trusted without reading the file.
    index.store(path("n.md"), date, NoteContentIndex::fold("cached words"));
    EXPECT_EQ(index.search("cached", {path("n.md")}).matchingPaths.size(), 1);

    // The stored entry carries the old date, so this rewrite has to leave a different one or
    // "cached" would still match.
    writeExternally(path("n.md"), "second words");
    EXPECT_EQ(index.search("cached", {path("n.md")}).matchingPaths.size(), 0);
    EXPECT_EQ(index.search("SECOND", {path("n.md")}).matchingPaths.size(), 1);
}

TEST_F(NoteContentIndexSearch, ReportsOnlyTheFirstUnreadableFileAndSearchesTheRest)
{
    write(path("b.md"), "");
    write(path("c.md"), "needle");
    ::mkdir(QFile::encodeName(path("a.md")).constData(), 0755); // a folder cannot be read as a note
    // Both a.md and missing.md fail; the second failure must neither replace the first message nor
    // end the search before c.md.
    const auto result = index.search("needle", {path("a.md"), path("missing.md"), path("c.md")});
    EXPECT_EQ(result.matchingPaths, QSet<QString>{path("c.md")});
    EXPECT_EQ(result.firstError, QStringLiteral("Unable to search a.md: Is a directory"));
}

TEST_F(NoteContentIndexSearch, StopsWhenCancelled)
{
    write(path("a.md"), "needle");
    write(path("b.md"), "needle");
    int checks = 0;
    // The first check compares 1 > 1 and lets a.md through; the second compares 2 > 1 and stops
    // before b.md. Matches found so far are kept.
    const auto result = index.search("needle", {path("a.md"), path("b.md")}, std::nullopt, [&] { return ++checks > 1; });
    EXPECT_EQ(result.matchingPaths, QSet<QString>{path("a.md")});
}

}

}
