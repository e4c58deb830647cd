#include "workspace_fixture.h"

#include "notes/workspace/note_relative_paths.h"
#include "notes/workspace/notes_organization_store.h"
#include "platform/bookmark.h"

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
    writeOrganizationFile(R"({"headings":[{"id":"6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e","title":"Work \"now\""}],
        "noteAssignments":{"sub/a.md":"6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e"},"noteOrder":["sub/a.md"]})");
    loadedModel();
    ASSERT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(model->noteAssignments().value(path("sub/a.md")).toString(QUuid::WithoutBraces).toUpper(), kWork);

    // A note appears: the order grows and the file is rewritten.
    addNote("b.md");
    ASSERT_TRUE(model->reloadNoteList());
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
    EXPECT_EQ(model->loadedMetadataRootPath(), folder);
    EXPECT_FALSE(exists(path(".quillmere.json")));

    addNote("n.md");
    ASSERT_TRUE(model->reloadNoteList());
    EXPECT_EQ(organizationFile(), QByteArray(R"({"headings":[],"noteAssignments":{},"noteOrder":["n.md"]})"));
}

struct ShapeCase {
    const char* name;
    const char* json;
    // Note key -> heading for the accepted shapes; empty for the refused ones.
    bool accepted;
    QStringList expectedOrder; // relative to the notes folder
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& c) { return out << c.name; }

class OrganizationShapes : public WorkspaceFixture, public testing::WithParamInterface<ShapeCase> { };

TEST_P(OrganizationShapes, AreAcceptedOrRefusedWhole)
{
    const ShapeCase& c = GetParam();
    addNote("a.md");
    addNote("Sub/b.MD");
    addNote("~draft.md");
    const QByteArray json = QByteArray(c.json).replace("WORK", kWork.toUtf8());
    writeOrganizationFile(json);
    makeModel();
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
    EXPECT_EQ(model->loadedMetadataRootPath(), std::nullopt);
    EXPECT_TRUE(model->headings().isEmpty());
    EXPECT_TRUE(model->noteOrder().isEmpty());
    // The unreadable file is never overwritten, not even by the scan that follows.
    model->loadWorkspace();
    EXPECT_EQ(organizationFile(), json);
    const Result<> save = model->saveSidebarMetadata();
    ASSERT_FALSE(save);
    EXPECT_TRUE(save.error().is(NotesWorkspaceModel::errorDomain, NotesWorkspaceModel::organizationNotLoaded));
    EXPECT_EQ(save.error().description, QStringLiteral("Unable to save note organization because it could not be loaded."));
}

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
    ShapeCase{"an_array", "[]", false, {}}
), [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(NotesOrganizationFile, TheOlderSettingsRecordIsMovedIntoTheFolderOnce)
{
    addNote("a.md");
    addNote("Sub/b.md");
    makeModel();
    const QByteArray legacy = QByteArray(R"({"headings":[{"id":")") + kHome.toUtf8()
        + R"(","title":"Home"}],"noteAssignments":{")" + path("Sub/b.md").toUtf8() + R"(":")" + kHome.toUtf8()
        + R"("},"noteOrder":[")" + path("Sub/b.md").toUtf8() + R"(",")" + path("a.md").toUtf8() + R"("]})";
    settings.store().setValue(NotesOrganizationStore::legacyMetadataKey(model->rootURL()), legacy);
    model->loadWorkspace();

    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_FALSE(settings.store().contains(NotesOrganizationStore::legacyMetadataKey(model->rootURL())));
    EXPECT_EQ(organizationFile(),
              QByteArray(R"({"headings":[{"id":")") + kHome.toUtf8() + R"(","title":"Home"}],"noteAssignments":{"Sub\/b.md":")"
                  + kHome.toUtf8() + R"("},"noteOrder":["Sub\/b.md","a.md"]})");

    // The next run reads the file and never looks at the settings again.
    settings.store().setValue(NotesOrganizationStore::legacyMetadataKey(model->rootURL()), QByteArray("not json"));
    makeModel();
    model->loadWorkspace();
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(model->noteOrder(), (QStringList{path("Sub/b.md"), path("a.md")}));
    EXPECT_FALSE(settings.store().contains(NotesOrganizationStore::legacyMetadataKey(model->rootURL())));
}

TEST_F(NotesOrganizationFile, AnOlderRecordPointingOutsideTheFolderIsRefusedAndKept)
{
    addNote("a.md");
    makeModel();
    const QByteArray legacy = R"({"headings":[],"noteAssignments":{},"noteOrder":["/elsewhere/a.md"]})";
    settings.store().setValue(NotesOrganizationStore::legacyMetadataKey(model->rootURL()), legacy);
    model->loadWorkspace();
    EXPECT_TRUE(model->errorMessage().startsWith(
        QStringLiteral("Unable to load note organization: The notes organization file contains an invalid note path.")));
    EXPECT_EQ(settings.store().value(NotesOrganizationStore::legacyMetadataKey(model->rootURL())).toByteArray(), legacy);
    EXPECT_FALSE(exists(path(".quillmere.json")));
}

TEST_F(NotesOrganizationFile, PathConversionsStayInsideTheFolder)
{
    makeModel();
    EXPECT_EQ(*NoteRelativePaths::relative(folder, path("Sub/./x.md")), QStringLiteral("Sub/x.md"));
    EXPECT_EQ(*NoteRelativePaths::relative(folder, path("~x.md")), QStringLiteral("~x.md"));
    EXPECT_FALSE(NoteRelativePaths::relative(folder, temporary.path() + QStringLiteral("/Notes2/x.md")));
    EXPECT_FALSE(NoteRelativePaths::relative(folder, path("x.pdf")));
    EXPECT_EQ(*NoteRelativePaths::resolve(folder, QStringLiteral("a//b/./c.txt")), path("a/b/c.txt"));
    EXPECT_FALSE(NoteRelativePaths::resolve(folder, QStringLiteral("a/../../Notes/c.md")));

    // A notes folder at the root of the file system has the prefix "/".
    EXPECT_EQ(*NoteRelativePaths::relative(QStringLiteral("/"), QStringLiteral("/a/b.md")), QStringLiteral("a/b.md"));
    EXPECT_EQ(*NoteRelativePaths::resolve(QStringLiteral("/"), QStringLiteral("a/b.md")), QStringLiteral("/a/b.md"));
}

TEST_F(NotesOrganizationFile, ANoteWhoseNameBeginsWithATildeDoesNotBlockSaving)
{
    addNote("~draft.md");
    loadedModel();
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(organizationFile(), QByteArray(R"({"headings":[],"noteAssignments":{},"noteOrder":["~draft.md"]})"));
}

TEST_F(NotesOrganizationFile, AFailedWriteLeavesThePreviousFileIntact)
{
    addNote("a.md");
    loadedModel();
    const QByteArray before = organizationFile();
    addNote("b.md");
    Result<> reloaded;
    {
        FileSizeLimit full(8);
        reloaded = model->reloadNoteList();
    }
    ASSERT_FALSE(reloaded);
    EXPECT_EQ(reloaded.error().description, QStringLiteral("File too large"));
    EXPECT_EQ(organizationFile(), before);
}

}

}
