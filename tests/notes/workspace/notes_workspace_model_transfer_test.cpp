/*
 * Exercises the model's export, import and folder check for a notes organisation, plus the
 * function that writes a folder relative to home. Before each fixture test three notes and an
 * organisation file are put in a temporary folder and a model loads them. Documents then go
 * through the model, and the outcome is read from memory, from the saved file or from both. The
 * refusal table and the failed save compare against a snapshot taken before the call, so a partial
 * change shows. The home folder is a fixture member the model asks for through a callback, so a
 * test can change it under a loaded model.
 */
#include "workspace_fixture.h"

#include "notes/workspace/notes_organization_export.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>

#include <sys/stat.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

// Upper case, because the export's bytes are compared with text built from these. Neither id
// contains the words WORK or HOME, so the two replacements in the import cases cannot disturb each
// other.
const QByteArray kWork = "6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E";
const QByteArray kHome = "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9";

// A notes folder inside the (injected) home folder, with an organisation.
class OrganizationTransfer : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        // The notes have to exist before the model loads. One sits in a subfolder so that keys
        // containing a slash are covered too.
        for (const char* note : {"a.md", "b.md", "sub/c.md"})
            addNote(QString::fromUtf8(note));
        // Work gets a.md, Home gets sub/c.md, and b.md stays without a heading. The backslash
        // before the slash is literal in a raw string and reaches the file, where JSON reads the
        // pair as a plain slash.
        writeOrganizationFile(R"({"headings":[{"id":")" + kWork + R"(","title":"Work"},{"id":")" + kHome
                              + R"(","title":"Home"}],"noteAssignments":{"a.md":")" + kWork + R"(","sub\/c.md":")" + kHome
                              + R"("},"noteOrder":["b.md","sub\/c.md","a.md"]})");
        loadedModel();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
        // organisation that did not load.
        ASSERT_EQ(model->errorMessage(), QString());
    }

    // Cuts the folder and the slash after it from each key. With the folder /tmp/x/Notes, 12
    // characters long, /tmp/x/Notes/sub/c.md is cut at 13 and leaves sub/c.md. Keys must lie in
    // the folder, as the prefix is not checked.
    QStringList relative(const QStringList& keys) const
    {
        QStringList out;
        for (const QString& key : keys)
            out.append(key.mid(folder.size() + 1));
        return out;
    }
};

}

// ---- Home-relative folders -------------------------------------------------------

TEST(HomeRelativePath, NamesFoldersInTheHomeFolderFromItsTilde)
{
    // The rows cover the edges: a closing slash on the home folder, dots resolved before
    // comparing, and /home/anna, which begins with the text /home/ann but is not inside it. With /
    // as home, the tilde must still be followed by a single slash.
    const struct {
        const char* home;
        const char* folder;
        const char* expected; // null: none
    } cases[] = {
        {"/home/ann", "/home/ann", "~"},
        {"/home/ann/", "/home/ann", "~"},
        {"/home/ann", "/home/ann/Documents/Quillmere/Notes", "~/Documents/Quillmere/Notes"},
        {"/home/ann", "/home/ann/./Documents/../Notes/", "~/Notes"},
        {"/home/ann", "/home/anna/Notes", nullptr},
        {"/home/ann", "/srv/notes", nullptr},
        {"/", "/srv/notes", "~/srv/notes"},
    };
    for (const auto& c : cases) {
        // Null has to become nullopt here: passed to fromUtf8 it would give an optional holding a
        // null string, which is not equal to an empty optional.
        const auto expected = c.expected ? std::optional<QString>(QString::fromUtf8(c.expected)) : std::nullopt;
        EXPECT_EQ(NotesOrganizationExport::homeRelativePath(QString::fromUtf8(c.home), QString::fromUtf8(c.folder)), expected)
            << c.home << " " << c.folder;
    }
}

// ---- Export ------------------------------------------------------------------------

TEST_F(OrganizationTransfer, TheExportHoldsTheOrganisationWithRelativePathsAndTheHomeRelativeFolder)
{
    const Result<QByteArray> exported = model->organizationExportData();
    ASSERT_TRUE(exported) << qPrintable(exported.error().description);
    // The fixture's home is the parent of the notes folder, hence ~/Notes. Comparing bytes also
    // fixes the order of the keys, the compact form and the escaped slashes.
    EXPECT_EQ(*exported, R"({"version":1,"notesFolder":"~\/Notes","headings":[{"id":")" + kWork + R"(","title":"Work"},{"id":")"
                             + kHome + R"(","title":"Home"}],"noteAssignments":{"a.md":")" + kWork + R"(","sub\/c.md":")"
                             + kHome + R"("},"noteOrder":["b.md","sub\/c.md","a.md"]})");

    // Outside the home folder the folder is left out, and a document without
    // one never names another folder.
    home = QStringLiteral("/nowhere/home");
    // The loaded model calls back for the home folder, so the new value counts without making
    // another model.
    const Result<QByteArray> outside = model->organizationExportData();
    ASSERT_TRUE(outside);
    EXPECT_FALSE(outside->contains("notesFolder"));
    EXPECT_EQ(model->exportedNotesFolder(*outside), std::nullopt);

    // Without a home folder in the user database there is none either.
    home = std::nullopt;
    EXPECT_EQ(model->homeRelativePath(folder), std::nullopt);
}

TEST_F(OrganizationTransfer, AnImportIntoAnotherFolderIsNoticedBeforehand)
{
    // Holds the keys an import requires, so that only the folder's name decides the answer.
    const auto document = [](const char* notesFolder) {
        return QByteArray(R"({"version":1,"notesFolder":")") + notesFolder + R"(","headings":[],"noteAssignments":{}})";
    };
    // The model's own folder is ~/Notes, so this document names no other one.
    EXPECT_EQ(model->exportedNotesFolder(document("~/Notes")), std::nullopt);
    EXPECT_EQ(model->exportedNotesFolder(document("~/Other")), std::optional<QString>(QStringLiteral("~/Other")));
    // The home folder itself contains the notes folder but is still a different folder.
    EXPECT_EQ(model->exportedNotesFolder(document("~")), std::optional<QString>(QStringLiteral("~")));
    EXPECT_EQ(model->exportedNotesFolder("not json"), std::nullopt);
    EXPECT_EQ(model->exportedNotesFolder(R"({"version":1,"notesFolder":"~/Other"})"), std::nullopt)
        << "a document that does not decode names nothing";

    // From a folder outside home every document's folder is another one.
    home = QStringLiteral("/nowhere/home");
    // The model's folder has no home-relative form now, so even ~/Notes has nothing to be equal
    // to.
    EXPECT_EQ(model->exportedNotesFolder(document("~/Notes")), std::optional<QString>(QStringLiteral("~/Notes")));
}

TEST_F(OrganizationTransfer, ExportThenImportIntoTheSameFolderChangesNothing)
{
    const OrganizationState before = organizationState();
    const QByteArray file = organizationFile();
    // The export has to come before the clearing import, which replaces what it would read.
    const Result<QByteArray> exported = model->organizationExportData();
    ASSERT_TRUE(exported);

    // Clear it all through an import of an empty document, then bring it back.
    ASSERT_TRUE(model->importOrganization(R"({"version":1,"headings":[],"noteAssignments":{}})"));
    // Shows that the clearing took effect; otherwise the comparison below could pass without the
    // second import restoring anything.
    EXPECT_TRUE(model->headings().isEmpty());
    const Result<> imported = model->importOrganization(*exported);
    ASSERT_TRUE(imported) << qPrintable(imported.error().description);
    EXPECT_TRUE(organizationState() == before);
    EXPECT_EQ(organizationFile(), file);
    EXPECT_EQ(model->errorMessage(), QString());
}

TEST_F(OrganizationTransfer, AFailedSaveLeavesTheOrganisationAsItWas)
{
    const OrganizationState before = organizationState();
    const QByteArray file = organizationFile();
    // A valid document that differs from the loaded organisation in its headings, assignments and
    // order. Only the save can fail, and any part applied too early would show in the comparison.
    const QByteArray document = R"({"version":1,"headings":[{"id":")" + kWork + R"(","title":"Only"}],)"
                                R"("noteAssignments":{"b.md":")" + kWork + R"("},"noteOrder":["a.md","b.md"]})";
    ::chmod(QFile::encodeName(path(".quillmere.json")).constData(), 0444);
    // Declared outside the block so that the result outlives the permission guard.
    Result<> imported;
    {
        // Root could write the 0444 file regardless, so the override is given up for the import
        // alone.
        WithoutPermissionOverride asUser;
        imported = model->importOrganization(document);
    }
    ::chmod(QFile::encodeName(path(".quillmere.json")).constData(), 0644);
    // Fatal checks wait until the file's mode is back, as a failing one leaves the test at once.
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().description, QStringLiteral("Permission denied"));
    EXPECT_TRUE(organizationState() == before) << "headings, assignments, order and the tree's order";
    EXPECT_EQ(organizationFile(), file);
    EXPECT_EQ(model->errorMessage(), QString()) << "the caller reports it";
}

// Paths in a document are names to match against the notes, never files to
// open, create or follow.
TEST_F(OrganizationTransfer, ImportedPathsAreOnlyKeys)
{
    // Lies beside the notes folder and is reachable from it only through the link made below.
    const QString outside = temporary.path() + QStringLiteral("/Outside");
    makeFolder(outside);
    write(outside + QStringLiteral("/x.md"), "outside");
    ASSERT_TRUE(QFile::link(outside, path("linked")));
    const QByteArray document = R"({"version":1,"headings":[{"id":")" + kWork + R"(","title":"W"}],)"
                                R"("noteAssignments":{"linked/x.md":")" + kWork + R"(","new/y.md":")" + kWork + R"("},)"
                                R"("noteOrder":["linked/x.md","new/y.md","a.md"]})";
    ASSERT_TRUE(model->importOrganization(document));
    // The assignment is kept under its path although no listed note matches it.
    EXPECT_EQ(model->noteAssignments().value(path("linked/x.md")), QUuid::fromString(QString::fromUtf8(kWork)));
    // The first two entries match no listed note and drop out, which puts a.md in front. The notes
    // the document does not mention follow in the order they have when it gives none: sub/c.md,
    // then b.md.
    EXPECT_EQ(relative(model->noteOrder()), (QStringList{"a.md", "sub/c.md", "b.md"}));
    EXPECT_FALSE(exists(path("new")));
    // Hidden entries are listed as well, so a leftover temporary file would be noticed.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"x.md"});
    EXPECT_EQ(read(outside + QStringLiteral("/x.md")), QByteArray("outside"));
}

// ---- The shapes an import accepts and refuses -------------------------------------

namespace {

struct ImportCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* json;  // WORK and HOME stand for two heading ids, wherever they appear
    const char* error; // empty: accepted
    // Left empty for refused cases, which compare with the earlier state instead.
    QStringList order; // relative, after an accepted import
    // Counts assignments to notes that are not in the folder too.
    int assignments = 0;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const ImportCase& c) { return out << c.name; }

// Every case gets a fresh fixture, so it starts from the organisation SetUp loads, whatever an
// earlier case imported.
class ImportShapes : public OrganizationTransfer, public testing::WithParamInterface<ImportCase> { };

// Expected for text that is not a JSON object and for values of the wrong type; a required key
// that is absent gives the next message instead.
const char* kFormat = "The data couldn’t be read because it isn’t in the correct format.";
const char* kMissing = "The data couldn’t be read because it is missing.";
const char* kVersion = "This notes organization file has an unsupported version.";
const char* kHeadings = "The notes organization file contains invalid or duplicate headings.";
// Also expected when a path is assigned to a heading the document does not define.
const char* kPath = "The notes organization file contains an invalid note path.";

}

// The sidebar and an import agree on which titles name one heading: those
// differing only in letter case, never those differing in width or kana.
TEST_F(OrganizationTransfer, HeadingTitlesAreTheSameOnlyByLetterCaseInTheSidebarAndTheImportAlike)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"letter_case", "Garden", "GARDEN", true},
        {"accented_letter_case", "Été", "éTÉ", true},
        {"final_sigma", "ΟΔΟΣ", "οδος", true},
        {"full_width", "Garden", "Ｇａｒｄｅｎ", false},
        {"full_width_letter_case", "Garden", "ｇａｒｄｅｎ", false},
        {"katakana_and_hiragana", "めも", "メモ", false},
        {"half_width_katakana", "メモ", "ﾒﾓ", false},
        {"accent", "ete", "été", false},
    };
    // A user's language, as the comparison would otherwise see the C locale's plain one.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale belongs to the whole process, and a failing ASSERT returns early, so a
    // guard puts it back.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    for (const auto& c : cases) {
        const QString first = QString::fromUtf8(c.first);
        const QString second = QString::fromUtf8(c.second);
        // Must succeed, or the second title would have nothing to clash with.
        model->addHeading(first);
        ASSERT_EQ(model->errorMessage(), QString()) << c.name;
        model->addHeading(second);
        EXPECT_EQ(model->errorMessage(),
                  c.same ? QStringLiteral("A heading with that name already exists.") : QString()) << c.name;

        // The same two titles under different ids, so a refusal can only come from the titles.
        const QByteArray document = R"({"version":1,"headings":[{"id":")" + kWork + R"(","title":")" + first.toUtf8()
                                    + R"("},{"id":")" + kHome + R"(","title":")" + second.toUtf8()
                                    + R"("}],"noteAssignments":{}})";
        const Result<> imported = model->importOrganization(document);
        EXPECT_EQ(imported ? QString() : imported.error().description,
                  c.same ? QString::fromUtf8(kHeadings) : QString()) << c.name;

        // Titles such as Garden return in later rows and would clash with the headings left from
        // this one.
        ASSERT_TRUE(model->importOrganization(R"({"version":1,"headings":[],"noteAssignments":{}})"));
        // A refused second title leaves its message behind, which would fail the next row's first
        // check.
        model->setErrorMessage(QString());
    }
}

TEST_P(ImportShapes, AreAcceptedWholeOrChangeNothing)
{
    const ImportCase& c = GetParam();
    // The replacement is case-sensitive, so titles such as Work stay as written and only the
    // placeholders change.
    const QByteArray document = QByteArray(c.json).replace("WORK", kWork).replace("HOME", kHome);
    const OrganizationState before = organizationState();
    const QByteArray file = organizationFile();

    const Result<> imported = model->importOrganization(document);
    // An empty error text marks an accepted case.
    if (QByteArray(c.error).isEmpty()) {
        ASSERT_TRUE(imported) << qPrintable(imported.error().description);
        EXPECT_EQ(relative(model->noteOrder()), c.order);
        EXPECT_EQ(model->noteAssignments().size(), c.assignments);
        // Saved: a new model on the folder reads what this one holds.
        const OrganizationState imported = organizationState();
        // This destroys the model that did the import, which is why its state was copied first.
        loadedModel();
        EXPECT_EQ(model->headings(), imported.headings);
        EXPECT_EQ(model->noteOrder(), imported.order);
        return;
    }
    // Refused cases need the exact message, and both memory and file as they were.
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().description, QString::fromUtf8(c.error));
    EXPECT_TRUE(organizationState() == before);
    EXPECT_EQ(organizationFile(), file);
}

// The rows also fix which check wins: version_2 has a blank title and an absolute path as well,
// yet the version is reported. Paths are compared after tidying, so ./a.md repeats a.md, but a
// parent component is refused even where it leads back into the folder. In the case with gone.md,
// the order becomes a.md, sub/c.md, b.md while both assignments stay.
INSTANTIATE_TEST_SUITE_P(Table, ImportShapes, testing::Values(
    // Accepted.
    ImportCase{"nothing_at_all_keeps_the_shown_order", R"({"version":1,"headings":[],"noteAssignments":{}})", "",
               {"sub/c.md", "b.md", "a.md"}, 0},
    ImportCase{"everything", R"({"version":1,"notesFolder":"~/Elsewhere","headings":[{"id":"WORK","title":"W"},{"id":"HOME","title":"H"}],
               "noteAssignments":{"a.md":"WORK","sub/c.md":"HOME"},"noteOrder":["a.md","b.md","sub/c.md"],"extra":true})", "",
               {"a.md", "b.md", "sub/c.md"}, 2},
    ImportCase{"ids_in_lower_case_and_order_null", R"({"version":1,"headings":[{"id":"6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e","title":"W"}],
               "noteAssignments":{"b.md":"6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e"},"noteOrder":null})", "",
               {"sub/c.md", "b.md", "a.md"}, 1},
    ImportCase{"dot_component_and_doubled_slash", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["sub//./c.md"]})", "",
               {"sub/c.md", "b.md", "a.md"}, 0},
    ImportCase{"notes_not_here_leave_the_order_but_keep_their_heading",
               R"({"version":1,"headings":[{"id":"WORK","title":"W"}],"noteAssignments":{"gone.md":"WORK","~draft.md":"WORK"},
               "noteOrder":["gone.md","a.md"]})", "", {"a.md", "sub/c.md", "b.md"}, 2},
    // Refused by their shape.
    ImportCase{"not_json", "{", kFormat, {}, 0},
    ImportCase{"an_array", "[]", kFormat, {}, 0},
    ImportCase{"version_missing", R"({"headings":[],"noteAssignments":{}})", kMissing, {}, 0},
    ImportCase{"version_a_string", R"({"version":"1","headings":[],"noteAssignments":{}})", kFormat, {}, 0},
    ImportCase{"version_a_fraction", R"({"version":1.5,"headings":[],"noteAssignments":{}})", kFormat, {}, 0},
    ImportCase{"headings_missing", R"({"version":1,"noteAssignments":{}})", kMissing, {}, 0},
    ImportCase{"assignments_missing", R"({"version":1,"headings":[]})", kMissing, {}, 0},
    ImportCase{"id_not_a_uuid", R"({"version":1,"headings":[{"id":"work","title":"W"}],"noteAssignments":{}})", kFormat, {}, 0},
    ImportCase{"folder_a_number", R"({"version":1,"notesFolder":7,"headings":[],"noteAssignments":{}})", kFormat, {}, 0},
    // Refused by their version, whatever else they hold.
    ImportCase{"version_2", R"({"version":2,"headings":[{"id":"WORK","title":" "}],"noteAssignments":{"/x.md":"HOME"}})", kVersion, {}, 0},
    // Refused by their headings.
    ImportCase{"blank_title", R"({"version":1,"headings":[{"id":"WORK","title":" \n"}],"noteAssignments":{}})", kHeadings, {}, 0},
    ImportCase{"titles_differ_in_case", R"({"version":1,"headings":[{"id":"WORK","title":"Work"},{"id":"HOME","title":"work"}],
               "noteAssignments":{}})", kHeadings, {}, 0},
    ImportCase{"titles_differ_in_blanks", R"({"version":1,"headings":[{"id":"WORK","title":"Work"},{"id":"HOME","title":" Work "}],
               "noteAssignments":{}})", kHeadings, {}, 0},
    ImportCase{"repeated_id", R"({"version":1,"headings":[{"id":"WORK","title":"A"},{"id":"WORK","title":"B"}],"noteAssignments":{}})",
               kHeadings, {}, 0},
    // Refused by their paths.
    ImportCase{"assigned_to_a_heading_not_in_the_document", R"({"version":1,"headings":[{"id":"WORK","title":"W"}],
               "noteAssignments":{"a.md":"HOME"}})", kPath, {}, 0},
    ImportCase{"absolute", R"({"version":1,"headings":[{"id":"WORK","title":"W"}],"noteAssignments":{"/etc/a.md":"WORK"}})", kPath, {}, 0},
    ImportCase{"parent_component", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["sub/../../Notes/a.md"]})", kPath, {}, 0},
    ImportCase{"empty", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":[""]})", kPath, {}, 0},
    ImportCase{"not_a_note", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["a.rtf"]})", kPath, {}, 0},
    ImportCase{"a_folder", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["sub"]})", kPath, {}, 0},
    ImportCase{"order_entry_twice", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["a.md","b.md","a.md"]})", kPath, {}, 0},
    ImportCase{"order_entry_twice_once_with_a_dot", R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["a.md","./a.md"]})",
               kPath, {}, 0}
), [](const testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

}
