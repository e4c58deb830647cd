/*
 * Checks how the headings, assignments and order of a notes folder are kept in its .quillmere.json
 * file, by driving the workspace model and comparing the file's bytes. Most tests prepare notes
 * and a file, load a model, make a change and then look at the model, its error message and the
 * file together. Paths are relative in the file and absolute in the model. The rule behind many of
 * the tests is that content which could not be read, or which another program wrote, is not lost
 * to a save.
 */
#include "workspace_fixture.h"

#include "notes/workspace/note_relative_paths.h"
#include "notes/workspace/notes_organization_store.h"
#include "platform/bookmark.h"
#include "support/eventually.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

const QString kWork = QStringLiteral("6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E");
const QString kHome = QStringLiteral("0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9");

class NotesOrganizationFile : public WorkspaceFixture { };

TEST_F(NotesOrganizationFile, IsWrittenCompactWithRelativePathsEscapedSlashesAndUpperCaseIds)
{
    addNote("sub/a.md");
    // The input has lower-case ids, plain slashes and a line break, so the output below shows that
    // the file is written anew and not copied.
    writeOrganizationFile(R"({"headings":[{"id":"6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e","title":"Work \"now\""}],
        "noteAssignments":{"sub/a.md":"6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e"},"noteOrder":["sub/a.md"]})");
    loadedModel();
    ASSERT_EQ(model->errorMessage(), QString());
    // QUuid gives its text in lower case, hence the conversion before comparing.
    EXPECT_EQ(model->noteAssignments().value(path("sub/a.md")).toString(QUuid::WithoutBraces).toUpper(), kWork);

    // A note appears: the order grows and the file is rewritten.
    addNote("b.md");
    ASSERT_TRUE(model->reloadNoteList());
    // Compared byte for byte, which also fixes the order of the keys. b.md goes to the end of the
    // order, behind the note already listed.
    EXPECT_EQ(organizationFile(),
              QByteArray(R"({"headings":[{"id":")") + kWork.toUtf8()
                  + R"(","title":"Work \"now\""}],"noteAssignments":{"sub\/a.md":")" + kWork.toUtf8()
                  + R"("},"noteOrder":["sub\/a.md","b.md"]})");
}

TEST_F(NotesOrganizationFile, AFolderWithoutOrganisationLoadsEmptyAndTheFirstChangeCreatesTheFile)
{
    makeFolder(folder);
    makeModel();
    model->loadWorkspace();
    // A missing file counts as loaded and empty, which is what allows the later save. Loading by
    // itself does not create the file.
    EXPECT_EQ(model->loadedMetadataRootPath(), folder);
    EXPECT_FALSE(exists(path(".quillmere.json")));

    addNote("n.md");
    ASSERT_TRUE(model->reloadNoteList());
    EXPECT_EQ(organizationFile(), QByteArray(R"({"headings":[],"noteAssignments":{},"noteOrder":["n.md"]})"));
}

struct ShapeCase {
    const char* name;
    // WORK in the text is replaced by a real id before use.
    const char* json;
    // Note key -> heading for the accepted shapes; empty for the refused ones.
    bool accepted;
    QStringList expectedOrder; // relative to the notes folder
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& c) { return out << c.name; }

// Takes the parameter through WithParamInterface, because TestWithParam would bring in
// testing::Test a second time beside the fixture's own.
class OrganizationShapes : public WorkspaceFixture, public testing::WithParamInterface<ShapeCase> { };

TEST_P(OrganizationShapes, AreAcceptedOrRefusedWhole)
{
    const ShapeCase& c = GetParam();
    addNote("a.md");
    addNote("Sub/b.MD");
    addNote("~draft.md");
    // The replacement minds case: the id "work" and the title "Work" stay as they are, and
    // "{WORK}" becomes an id in braces.
    const QByteArray json = QByteArray(c.json).replace("WORK", kWork.toUtf8());
    writeOrganizationFile(json);
    makeModel();
    // Loads the organization without scanning the folder. The order is therefore exactly what the
    // file holds; a scan would add the notes it does not list.
    model->loadSidebarMetadata();

    if (c.accepted) {
        EXPECT_EQ(model->errorMessage(), QString());
        EXPECT_EQ(model->loadedMetadataRootPath(), folder);
        QStringList expected;
        for (const QString& relative : c.expectedOrder)
            expected.append(path(relative));
        EXPECT_EQ(model->noteOrder(), expected);
        return;
    }
    EXPECT_TRUE(model->errorMessage().startsWith(QStringLiteral("Unable to load note organization: ")))
        << qPrintable(model->errorMessage());
    // No root path means that nothing was loaded, which sets this apart from an empty
    // organization. Headings that were valid in a refused file are not taken over either.
    EXPECT_EQ(model->loadedMetadataRootPath(), std::nullopt);
    EXPECT_TRUE(model->headings().isEmpty());
    EXPECT_TRUE(model->noteOrder().isEmpty());
    // The unreadable file is never overwritten, not even by the scan that follows.
    model->loadWorkspace();
    EXPECT_EQ(organizationFile(), json);
    // The model is empty now, so saving it would wipe the file; the save is refused with a code of
    // its own that callers can test for.
    const Result<> save = model->saveSidebarMetadata();
    ASSERT_FALSE(save);
    EXPECT_TRUE(save.error().is(NotesWorkspaceModel::errorDomain, NotesWorkspaceModel::organizationNotLoaded));
    EXPECT_EQ(save.error().description, QStringLiteral("Unable to save note organization because it could not be loaded."));
}

// A single bad entry refuses the whole file. "Sub/../../a.md" steps into Sub, back to the folder
// and then above it. "{WORK}" is refused although QUuid itself can read an id in braces. " work"
// equals "Work" once blanks and case are ignored, so the title counts as taken. A missing or null
// order is accepted as empty, but headings and assignments must be present. Repeated entries in
// the order are kept on loading, since sorting can go by the first one.
INSTANTIATE_TEST_SUITE_P(Table, OrganizationShapes, testing::Values(
    ShapeCase{"order_absent", R"({"headings":[],"noteAssignments":{}})", true, {}},
    ShapeCase{"order_null", R"({"noteOrder":null,"noteAssignments":{},"headings":[]})", true, {}},
    ShapeCase{"any_whitespace_and_unknown_keys",
              " {\n \"extra\" : 1, \"headings\" : [ ] , \"noteAssignments\" : { } , \"noteOrder\" : [ \"a.md\" ] }\n",
              true, {"a.md"}},
    ShapeCase{"dot_component_and_capital_extension", R"({"headings":[],"noteAssignments":{},"noteOrder":["./Sub/b.MD"]})",
              true, {"Sub/b.MD"}},
    ShapeCase{"tilde_name_is_an_ordinary_file",
              R"({"headings":[{"id":"WORK","title":"W"}],"noteAssignments":{"~draft.md":"WORK"},"noteOrder":["~draft.md"]})",
              true, {"~draft.md"}},
    ShapeCase{"duplicates_in_order_are_kept", R"({"headings":[],"noteAssignments":{},"noteOrder":["a.md","a.md"]})",
              true, {"a.md", "a.md"}},
    ShapeCase{"headings_missing", R"({"noteAssignments":{},"noteOrder":[]})", false, {}},
    ShapeCase{"assignments_missing", R"({"headings":[],"noteOrder":[]})", false, {}},
    ShapeCase{"heading_without_title", R"({"headings":[{"id":"WORK"}],"noteAssignments":{}})", false, {}},
    ShapeCase{"id_not_a_uuid", R"({"headings":[{"id":"work","title":"W"}],"noteAssignments":{}})", false, {}},
    ShapeCase{"id_in_braces", R"({"headings":[{"id":"{WORK}","title":"W"}],"noteAssignments":{}})", false, {}},
    ShapeCase{"order_of_numbers", R"({"headings":[],"noteAssignments":{},"noteOrder":[1]})", false, {}},
    ShapeCase{"parent_component", R"({"headings":[],"noteAssignments":{},"noteOrder":["Sub/../../a.md"]})", false, {}},
    ShapeCase{"absolute_path", R"({"headings":[],"noteAssignments":{},"noteOrder":["/etc/a.md"]})", false, {}},
    ShapeCase{"folder_name", R"({"headings":[],"noteAssignments":{},"noteOrder":["Sub"]})", false, {}},
    ShapeCase{"not_a_note_extension", R"({"headings":[],"noteAssignments":{"a.rtf":"WORK"}})", false, {}},
    ShapeCase{"hidden_name_without_extension", R"({"headings":[],"noteAssignments":{},"noteOrder":[".md"]})", false, {}},
    ShapeCase{"not_json", "headings: []", false, {}},
    ShapeCase{"heading_id_twice",
              R"({"headings":[{"id":"WORK","title":"A"},{"id":"WORK","title":"B"}],"noteAssignments":{"a.md":"WORK"}})",
              false, {}},
    ShapeCase{"blank_title", R"({"headings":[{"id":"WORK","title":" \n "}],"noteAssignments":{}})", false, {}},
    ShapeCase{"title_twice_in_other_letter_case",
              R"({"headings":[{"id":"WORK","title":"Work"},{"id":"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9","title":" work"}],)"
              R"("noteAssignments":{}})",
              false, {}},
    ShapeCase{"an_array", "[]", false, {}}
), [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(NotesOrganizationFile, TheOlderSettingsRecordIsMovedIntoTheFolderOnce)
{
    addNote("a.md");
    addNote("Sub/b.md");
    // Created before the record is stored, because the settings key is derived from the model's
    // root.
    makeModel();
    // The older record holds absolute paths, while the file written from it has relative ones.
    const QByteArray legacy = QByteArray(R"({"headings":[{"id":")") + kHome.toUtf8()
        + R"(","title":"Home"}],"noteAssignments":{")" + path("Sub/b.md").toUtf8() + R"(":")" + kHome.toUtf8()
        + R"("},"noteOrder":[")" + path("Sub/b.md").toUtf8() + R"(",")" + path("a.md").toUtf8() + R"("]})";
    settings.store().setValue(NotesOrganizationStore::legacyMetadataKey(model->rootURL()), legacy);
    model->loadWorkspace();

    EXPECT_EQ(model->errorMessage(), QString());
    // The record goes once its content is in the file, so there is one place left to read from.
    EXPECT_FALSE(settings.store().contains(NotesOrganizationStore::legacyMetadataKey(model->rootURL())));
    EXPECT_EQ(organizationFile(),
              QByteArray(R"({"headings":[{"id":")") + kHome.toUtf8() + R"(","title":"Home"}],"noteAssignments":{"Sub\/b.md":")"
                  + kHome.toUtf8() + R"("},"noteOrder":["Sub\/b.md","a.md"]})");

    // The next run reads the file and never looks at the settings again.
    settings.store().setValue(NotesOrganizationStore::legacyMetadataKey(model->rootURL()), QByteArray("not json"));
    // A new model stands for the next run. The broken record would give an error if it were
    // parsed.
    makeModel();
    model->loadWorkspace();
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(model->noteOrder(), (QStringList{path("Sub/b.md"), path("a.md")}));
    // The leftover record is removed all the same, whatever it contains.
    EXPECT_FALSE(settings.store().contains(NotesOrganizationStore::legacyMetadataKey(model->rootURL())));
}

TEST_F(NotesOrganizationFile, AnOlderRecordPointingOutsideTheFolderIsRefusedAndKept)
{
    addNote("a.md");
    makeModel();
    const QByteArray legacy = R"({"headings":[],"noteAssignments":{},"noteOrder":["/elsewhere/a.md"]})";
    settings.store().setValue(NotesOrganizationStore::legacyMetadataKey(model->rootURL()), legacy);
    model->loadWorkspace();
    // Compares the beginning alone, as further detail may follow the sentence.
    EXPECT_TRUE(model->errorMessage().startsWith(
        QStringLiteral("Unable to load note organization: The notes organization file contains an invalid note path.")));
    // After a refusal the record is the sole copy of the organization, so it must stay unchanged,
    // and no empty file may take its place.
    EXPECT_EQ(settings.store().value(NotesOrganizationStore::legacyMetadataKey(model->rootURL())).toByteArray(), legacy);
    EXPECT_FALSE(exists(path(".quillmere.json")));
}

TEST_F(NotesOrganizationFile, PathConversionsStayInsideTheFolder)
{
    makeModel();
    EXPECT_EQ(*NoteRelativePaths::relative(folder, path("Sub/./x.md")), QStringLiteral("Sub/x.md"));
    EXPECT_EQ(*NoteRelativePaths::relative(folder, path("~x.md")), QStringLiteral("~x.md"));
    // "Notes2" begins with the same letters as a folder called "Notes", so the comparison has to
    // end at a slash and not in the middle of a name.
    EXPECT_FALSE(NoteRelativePaths::relative(folder, temporary.path() + QStringLiteral("/Notes2/x.md")));
    EXPECT_FALSE(NoteRelativePaths::relative(folder, path("x.pdf")));
    EXPECT_EQ(*NoteRelativePaths::resolve(folder, QStringLiteral("a//b/./c.txt")), path("a/b/c.txt"));
    // The first ".." returns to the notes folder and the second leaves it. That is refused even if
    // the rest would lead back inside.
    EXPECT_FALSE(NoteRelativePaths::resolve(folder, QStringLiteral("a/../../Notes/c.md")));

    // A notes folder at the root of the file system has the prefix "/".
    EXPECT_EQ(*NoteRelativePaths::relative(QStringLiteral("/"), QStringLiteral("/a/b.md")), QStringLiteral("a/b.md"));
    EXPECT_EQ(*NoteRelativePaths::resolve(QStringLiteral("/"), QStringLiteral("a/b.md")), QStringLiteral("/a/b.md"));
}

TEST_F(NotesOrganizationFile, ANoteWhoseNameBeginsWithATildeDoesNotBlockSaving)
{
    addNote("~draft.md");
    // Loading scans the folder and saves the order it found, so a tilde taken for a home folder
    // would show as an error here.
    loadedModel();
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(organizationFile(), QByteArray(R"({"headings":[],"noteAssignments":{},"noteOrder":["~draft.md"]})"));
}

TEST_F(NotesOrganizationFile, AFailedWriteLeavesThePreviousFileIntact)
{
    addNote("a.md");
    loadedModel();
    // Already written by the load above, with a.md in its order.
    const QByteArray before = organizationFile();
    addNote("b.md");
    Result<> reloaded;
    {
        // The new content is longer than the 8 allowed, so the write fails with the system's EFBIG
        // message. The limit ends with the scope, before the file is examined.
        FileSizeLimit full(8);
        reloaded = model->reloadNoteList();
    }
    ASSERT_FALSE(reloaded);
    EXPECT_EQ(reloaded.error().description, QStringLiteral("File too large"));
    // The old bytes are still there in full, so a failed save may not have emptied or cut the file
    // first.
    EXPECT_EQ(organizationFile(), before);
}

}

// The file is the folder's own: a link to a file inside the folder is
// written through, one to a file elsewhere never.
TEST_F(NotesOrganizationFile, ALinkLeavingTheFolderIsNeverWrittenThrough)
{
    // The order already names the one note there is, so loading has nothing to save and addHeading
    // makes the first write.
    const QByteArray stored = R"({"headings":[],"noteAssignments":{},"noteOrder":["a.md"]})";
    const struct {
        const char* name;
        // The text of the link itself; a relative one is resolved from the notes folder, where the
        // link lies.
        QString target;
        bool written;
    } cases[] = {
        {"inside", QStringLiteral("Sub/organization.json"), true},
        {"outside", temporary.path() + QStringLiteral("/elsewhere.json"), false},
        {"outside_through_a_link_inside", QStringLiteral("inner-link.json"), false},
    };
    addNote("a.md");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeFolder(path("Sub"));
        // Removes the link and not the file it leads to, so each case starts with a new link and
        // with both targets reset below.
        QFile::remove(path(".quillmere.json"));
        QFile::remove(path("inner-link.json"));
        write(path("Sub/organization.json"), stored);
        write(temporary.path() + QStringLiteral("/elsewhere.json"), stored);
        // Makes the third case a chain: the organization file links to a name inside the folder,
        // which in turn links outside. Checking the first step alone would let it pass.
        ASSERT_TRUE(QFile::link(temporary.path() + QStringLiteral("/elsewhere.json"), path("inner-link.json")));
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(),
                            QFile::encodeName(path(".quillmere.json")).constData()), 0);
        loadedModel();
        // Reading through a link is allowed in all three cases; the difference lies in writing.
        ASSERT_EQ(model->errorMessage(), QString());

        model->addHeading(QStringLiteral("Ideas"));
        // Follows the whole chain to the real file.
        const QString linkTarget = QFileInfo(path(".quillmere.json")).canonicalFilePath();
        if (c.written) {
            EXPECT_EQ(model->errorMessage(), QString());
            EXPECT_TRUE(read(linkTarget).contains("Ideas"));
        } else {
            EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note headings: The notes organization "
                                                            "file is a link to a file outside the Notes folder."));
            EXPECT_EQ(read(temporary.path() + QStringLiteral("/elsewhere.json")), stored);
            // A heading that could not be saved is taken back, so the model does not show what the
            // file lacks.
            EXPECT_TRUE(model->headings().isEmpty());
        }
        // Replacing the file by renaming a new one over it would have turned the link into a plain
        // file.
        EXPECT_TRUE(QFileInfo(path(".quillmere.json")).isSymLink()) << "the link stays a link";
    }
}

// Another program (a sync tool) writes the file after it was read: the
// change is made on what the file holds now, or refused when it no longer
// fits it, and the other program's change is never lost.
TEST_F(NotesOrganizationFile, AChangeByAnotherProgramIsKept)
{
    addNote("a.md");
    addNote("b.md");
    writeOrganizationFile(R"({"headings":[],"noteAssignments":{},"noteOrder":["a.md","b.md"]})");
    loadedModel();
    ASSERT_EQ(model->errorMessage(), QString());
    // Differs from the loaded file in all three parts: it has a heading, an assignment and the
    // opposite order.
    const QByteArray synced = QByteArray(R"({"headings":[{"id":")") + kHome.toUtf8()
        + R"(","title":"Synced"}],"noteAssignments":{"a.md":")" + kHome.toUtf8() + R"("},"noteOrder":["b.md","a.md"]})";
    const auto titles = [this] {
        QStringList titles;
        for (const NoteHeading& heading : model->headings())
            titles.append(heading.title);
        return titles;
    };

    writeExternally(path(".quillmere.json"), synced);
    model->addHeading(QStringLiteral("Mine"));
    EXPECT_EQ(model->errorMessage(), QString());
    // The new heading comes after the synced one, which shows that the change was applied to the
    // file's present content and not to what the model had loaded.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Synced"), QStringLiteral("Mine")}));
    EXPECT_TRUE(organizationFile().contains("Synced") && organizationFile().contains("Mine"));
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("b.md"), path("a.md")})) << "in their order";

    // Puts the synced content back, without "Mine", so that the rename starts from the same state.
    writeExternally(path(".quillmere.json"), synced);
    model->renameNote(path("a.md"), QStringLiteral("c"));
    EXPECT_EQ(model->errorMessage(), QString());
    // The assignment came from the other program and still follows the note to its new name.
    EXPECT_EQ(model->noteAssignments().value(path("c.md")).toString(QUuid::WithoutBraces).toUpper(), kHome);
    EXPECT_TRUE(organizationFile().contains(R"("noteAssignments":{"c.md":")")) << organizationFile().constData();

    writeExternally(path(".quillmere.json"), synced);
    // Equal to the synced title except for case, so the change no longer fits the file and is
    // refused.
    model->addHeading(QStringLiteral("synced"));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("A heading with that name already exists."));
    // A refused change writes nothing, so the other program's bytes stay as they were.
    EXPECT_EQ(organizationFile(), synced);

    // Cut off in the middle, as a file that is still being written could be. It cannot be parsed,
    // so there is nothing to make the change on.
    writeExternally(path(".quillmere.json"), "{\"headings\":");
    model->addHeading(QStringLiteral("Later"));
    EXPECT_TRUE(model->errorMessage().startsWith(QStringLiteral("Unable to save the note headings: ")));
    EXPECT_EQ(organizationFile(), QByteArray("{\"headings\":")) << "a file it cannot read is left as it is";
}

// A large organisation file is read on another thread: the notes are
// listed at once and put in its order once it is read; a change made
// meanwhile waits for it.
TEST_F(NotesOrganizationFile, ALargeFileIsReadWhileTheNotesAreListed)
{
    addNote("a.md");
    addNote("b.md");
    QByteArray json = R"({"headings":[{"id":")" + kWork.toUtf8() + R"(","title":"Work"}],"noteAssignments":{"b.md":")"
        + kWork.toUtf8() + R"("},"noteOrder":["b.md","a.md")";
    // Pads the order with notes that do not exist until the file is larger than the limit for
    // reading at once. The number keeps the entries distinct.
    for (int i = 0; json.size() <= NotesOrganizationStore::largestFileReadAtOnce; ++i)
        json += R"(,"Gone\/a note that is no longer here )" + QByteArray::number(i) + R"(.md")";
    json += "]}";

    writeOrganizationFile(json);
    loadedModel();
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(flattenNoteURLs(model->notes()).size(), 2) << "listed at once";
    EXPECT_TRUE(model->headings().isEmpty()) << "while the file is read";
    // The headings arrive once the other thread is done, so the test waits for them; the order is
    // checked after that.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(model->headings().size() == 1, 60000);
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("b.md"), path("a.md")}));
    EXPECT_EQ(model->noteAssignments().value(path("b.md")).toString(QUuid::WithoutBraces).toUpper(), kWork);
    // The padding is gone: the order is cut to the two notes that exist, and the file is written
    // again in its short form.
    EXPECT_EQ(organizationFile(), QByteArray(R"({"headings":[{"id":")") + kWork.toUtf8()
                                      + R"(","title":"Work"}],"noteAssignments":{"b.md":")" + kWork.toUtf8()
                                      + R"("},"noteOrder":["b.md","a.md"]})");

    // The load before shortened the file, so the large one is put back for a second run.
    writeOrganizationFile(json);
    loadedModel();
    // Called straight after loading, with no wait in between. Saving at this moment without the
    // file's content would overwrite "Work" and the assignment.
    model->addHeading(QStringLiteral("Mine"));
    EXPECT_EQ(model->errorMessage(), QString());
    // Both headings are there as soon as the call returns, so the call itself waited for the
    // reading to finish.
    ASSERT_EQ(model->headings().size(), 2);
    EXPECT_EQ(model->headings()[0].title, QStringLiteral("Work"));
    EXPECT_EQ(model->headings()[1].title, QStringLiteral("Mine"));
    // The text matched runs from the last heading into the assignments, so it shows both the new
    // heading and the kept entry for b.md.
    EXPECT_TRUE(organizationFile().contains(R"("title":"Mine"}],"noteAssignments":{"b.md":)")) << "the file's own organisation kept";
}

}
