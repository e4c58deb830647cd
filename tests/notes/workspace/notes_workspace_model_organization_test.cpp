/*
 * Checks the headings, heading assignments and note order that NotesWorkspaceModel keeps, and that
 * a change which cannot be saved is undone. The Organization fixture loads five notes with a
 * stored organisation; the tests call one operation at a time and compare the model's state, its
 * error message and the organisation file. To see whether an operation saves at all, a test
 * removes the file first and looks for it afterwards. The roll-back tests run one table of
 * operations under two kinds of save failure and also watch what observers see while the change is
 * under way.
 */
#include "workspace_fixture.h"

#include "support/qt_printers.h"

#include <QFile>

#include <functional>
#include <sys/stat.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

const QUuid kWork = QUuid::fromString(QStringLiteral("6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E"));
const QUuid kHome = QUuid::fromString(QStringLiteral("0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9"));
// Appears in no stored organisation, so it stands for a heading that was deleted while something
// still refers to it.
const QUuid kGone = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

// Notes at the top and in a subfolder, under two headings and unsorted;
// the stored order lacks two of them.
class Organization : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        for (const char* note : {"a.md", "b.md", "sub/c.md", "sub/d.md", "sub/e.md"})
            addNote(QString::fromUtf8(note));
        // Gives four groups of folder and heading: a.md under Work, b.md under none, sub/c.md with
        // sub/e.md under Work, and sub/d.md under Home. The order leaves out sub/c.md and
        // sub/d.md. The expected lists below depend on this layout.
        writeOrganizationFile(R"({"headings":[{"id":"6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E","title":"Work"},)"
                              R"({"id":"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9","title":"Home"}],)"
                              R"("noteAssignments":{"a.md":"6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E",)"
                              R"("sub\/c.md":"6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E",)"
                              R"("sub\/d.md":"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9",)"
                              R"("sub\/e.md":"6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E"},)"
                              R"("noteOrder":["b.md","a.md","sub\/e.md"]})");
        loadedModel();
        ASSERT_EQ(model->errorMessage(), QString());
    }
    QStringList titles() const
    {
        QStringList out;
        for (const NoteHeading& heading : model->headings())
            out.append(heading.title);
        return out;
    }
    // Removes the file so a test can see whether an operation wrote it.
    void forgetFile() { ASSERT_TRUE(QFile::remove(path(".quillmere.json"))); }
    // Means "written" only after forgetFile(), because SetUp() has already put the file there.
    bool fileWritten() const { return exists(path(".quillmere.json")); }
    // Gives a null id when no heading has exactly this title. Letter case counts here, unlike in
    // the model's own check for duplicates.
    QUuid idOf(const QString& title) const
    {
        for (const NoteHeading& heading : model->headings()) {
            if (heading.title == title)
                return heading.id;
        }
        return {};
    }
};

}

// ---- Headings ----------------------------------------------------------------------

TEST_F(Organization, HeadingNamesAreTrimmedAndUniqueWhateverTheirLetterCase)
{
    // A successful operation must also clear the message of an earlier failure, so one is planted
    // first.
    model->setErrorMessage(QStringLiteral("an older message"));
    forgetFile();
    model->addHeading(QStringLiteral("  Été \n"));
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(titles(), (QStringList{"Work", "Home", QStringLiteral("Été")}));
    EXPECT_TRUE(organizationFile().contains(QStringLiteral("\"title\":\"Été\"").toUtf8()));

    // "été" against "Été" shows that letter case is ignored beyond ASCII too, and " WORK " that
    // the name is trimmed before it is compared.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"\t ", "Enter a heading name."},
        {"été", "A heading with that name already exists."},
        {" WORK ", "A heading with that name already exists."},
    };
    for (const auto& c : refused) {
        model->addHeading(QString::fromUtf8(c.name));
        EXPECT_EQ(model->errorMessage(), QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(model->headings().size(), 3);
}

TEST_F(Organization, RenamingChecksEmptyThenTakenThenGone)
{
    // The new name matches the heading's own title when case is ignored, so the check for
    // duplicates must leave out the heading being renamed.
    model->renameHeading(kWork, QStringLiteral("WORK"));
    EXPECT_EQ(model->errorMessage(), QString()) << "a change of letter case only";
    EXPECT_EQ(titles(), (QStringList{"WORK", "Home"}));
    EXPECT_EQ(model->headings()[0].id, kWork);

    // The rows for the unknown id fix the order of the checks: with an empty name the empty name
    // is reported, with "Home" the taken name, and only "New", which passes both, gets as far as
    // the missing heading.
    const struct {
        QUuid id;
        const char* name;
        const char* message;
    } refused[] = {
        {kWork, "home", "A heading with that name already exists."},
        {kGone, " ", "Enter a heading name."},
        {kGone, "Home", "A heading with that name already exists."},
        {kGone, "New", "The heading no longer exists."},
    };
    for (const auto& c : refused) {
        model->renameHeading(c.id, QString::fromUtf8(c.name));
        EXPECT_EQ(model->errorMessage(), QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(titles(), (QStringList{"WORK", "Home"}));
}

TEST_F(Organization, DeletingAHeadingLeavesItsNotesUnsortedAndIsSavedEvenForAnUnknownId)
{
    const QStringList order = model->noteOrder();
    model->deleteHeading(kWork);
    EXPECT_EQ(titles(), QStringList{"Home"});
    // a.md, sub/c.md and sub/e.md were under Work and lose their entries altogether, rather than
    // keeping an id that leads nowhere. The note order is not touched.
    EXPECT_EQ(model->noteAssignments(), (NoteOrdering::Assignments{{path("sub/d.md"), kHome}}));
    EXPECT_EQ(model->noteOrder(), order);

    forgetFile();
    model->deleteHeading(kGone);
    EXPECT_TRUE(fileWritten());
    EXPECT_EQ(model->errorMessage(), QString());
}

TEST_F(Organization, MovingAHeadingExchangesItAndIgnoresMovesOffTheEnds)
{
    model->addHeading(QStringLiteral("Later"));
    const QUuid later = idOf(QStringLiteral("Later"));
    // Work is at index 0 of three headings. An offset of 2 leads to index 2, the last one; 3 and
    // -1 lead outside.
    EXPECT_TRUE(model->canMoveHeading(kWork, 2));
    EXPECT_FALSE(model->canMoveHeading(kWork, 3));
    EXPECT_FALSE(model->canMoveHeading(kWork, -1));
    EXPECT_FALSE(model->canMoveHeading(kGone, 0));

    // Work, Home, Later becomes Later, Home, Work: the two ends change places and Home stays.
    // Taking Work out and inserting it at the end would give Home, Later, Work.
    model->moveHeading(kWork, 2);
    EXPECT_EQ(titles(), (QStringList{"Later", "Home", "Work"})) << "an exchange, not a rotation";
    forgetFile();
    // Work is now last and Later first, so both moves lead off an end, and the third names no
    // heading. Such moves are ignored without a message or a save, whereas deleting an unknown
    // heading does save.
    model->moveHeading(kWork, 1);
    model->moveHeading(later, -1);
    model->moveHeading(kGone, 1);
    EXPECT_EQ(titles(), (QStringList{"Later", "Home", "Work"}));
    EXPECT_FALSE(fileWritten());
    EXPECT_EQ(model->errorMessage(), QString());
}

// ---- Notes -------------------------------------------------------------------------

TEST_F(Organization, ANoteMovesOnlyAmongTheNotesOfItsFolderUnderItsHeading)
{
    // The load gave the notes missing from the stored order their places at its end.
    EXPECT_EQ(model->noteOrder(), (QStringList{path("b.md"), path("a.md"), path("sub/e.md"), path("sub/c.md"), path("sub/d.md")}));
    EXPECT_EQ(model->notePathsInGroup(path("sub/c.md")), std::optional<QStringList>(QStringList{path("sub/e.md"), path("sub/c.md")}))
        << "sub/d.md stands under another heading";
    EXPECT_EQ(model->notePathsInGroup(path("b.md")), std::optional<QStringList>(QStringList{path("b.md")}));
    EXPECT_EQ(model->notePathsInGroup(path("gone.md")), std::nullopt);
    EXPECT_TRUE(model->canMoveNote(path("sub/e.md"), 1));
    EXPECT_FALSE(model->canMoveNote(path("sub/e.md"), -1));
    EXPECT_FALSE(model->canMoveNote(path("sub/c.md"), 1));
    EXPECT_FALSE(model->canMoveNote(path("b.md"), 1));
    EXPECT_FALSE(model->canMoveNote(path("gone.md"), 0));

    // sub/e.md and sub/c.md form the group and hold places 2 and 3 of the whole order, counted
    // from 0. They exchange those places and the other notes keep theirs.
    model->moveNote(path("sub/e.md"), 1);
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(model->noteOrder(), (QStringList{path("b.md"), path("a.md"), path("sub/c.md"), path("sub/e.md"), path("sub/d.md")}));
    EXPECT_EQ(flattenNoteURLs(model->notes()),
              (QStringList{path("sub/c.md"), path("sub/e.md"), path("sub/d.md"), path("b.md"), path("a.md")}));
    EXPECT_TRUE(organizationFile().contains(R"("noteOrder":["b.md","a.md","sub\/c.md","sub\/e.md","sub\/d.md"])"))
        << organizationFile().constData();

    forgetFile();
    // The group is now sub/c.md, sub/e.md, so sub/e.md is at its end and cannot go further,
    // although sub/d.md still follows it in the whole order.
    model->moveNote(path("sub/e.md"), 1);
    model->moveNote(path("gone.md"), 1);
    EXPECT_FALSE(fileWritten());
}

TEST_F(Organization, AssigningANoteSavesAlsoWhenNothingChanges)
{
    model->assignNote(path("b.md"), kHome);
    EXPECT_EQ(model->noteAssignments().value(path("b.md")), kHome);
    // No heading means unsorted. The path is written with a detour through "sub" to show that it
    // is cleaned before the note is looked up.
    model->assignNote(folder + QStringLiteral("/sub/../b.md"), std::nullopt);
    EXPECT_FALSE(model->noteAssignments().contains(path("b.md")));

    forgetFile();
    model->assignNote(path("b.md"), std::nullopt);
    EXPECT_TRUE(fileWritten());
    forgetFile();
    model->assignNote(path("a.md"), kWork);
    EXPECT_TRUE(fileWritten());
    EXPECT_EQ(model->errorMessage(), QString());

    model->assignNote(path("gone.md"), kWork);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The selected note is not in the Notes folder."));
    model->assignNote(path("b.md"), kGone);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The selected heading no longer exists."));
    EXPECT_FALSE(model->noteAssignments().contains(path("b.md")));
}

// ---- Save or roll back ---------------------------------------------------------

namespace {

struct RollBackCase {
    const char* name;
    // Gets the folder as an argument because the table is built outside the fixture and cannot use
    // its path().
    std::function<void(NotesWorkspaceModel&, const QString& folder)> change;
    const char* prefix;
    // Changes a heading the organisation holds once it was loaded.
    bool needsLoadedHeading = false;
};

// Lets the test framework print a failing case by its name instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const RollBackCase& c) { return out << c.name; }

// An entry needs an operation that reaches the save, or there would be no failure to undo.
// Deleting a heading and assigning a note save even when nothing changes, so they work without
// loaded headings. move_note picks the second note of its group, whatever the group holds, so a
// move by -1 is possible with the stored order and without it.
const RollBackCase kRollBackCases[] = {
    {"add_heading", [](NotesWorkspaceModel& m, const QString&) { m.addHeading(QStringLiteral("Ideas")); },
     "Unable to save the note headings: "},
    {"rename_heading", [](NotesWorkspaceModel& m, const QString&) { m.renameHeading(kWork, QStringLiteral("Jobs")); },
     "Unable to save the renamed heading: ", true},
    {"delete_heading", [](NotesWorkspaceModel& m, const QString&) { m.deleteHeading(kWork); },
     "Unable to save the note headings: "},
    {"move_heading", [](NotesWorkspaceModel& m, const QString&) { m.moveHeading(kWork, 1); },
     "Unable to save the heading order: ", true},
    {"move_note",
     [](NotesWorkspaceModel& m, const QString& f) { m.moveNote((*m.notePathsInGroup(f + QStringLiteral("/sub/c.md")))[1], -1); },
     "Unable to save the note order: "},
    {"assign_note", [](NotesWorkspaceModel& m, const QString& f) { m.assignNote(f + QStringLiteral("/b.md"), std::nullopt); },
     "Unable to save the note organization: "},
};

class OrganizationRollBack : public Organization, public testing::WithParamInterface<RollBackCase> {
protected:
    // Runs the change while every save fails, and checks that nothing of it stays.
    void expectRolledBack(const RollBackCase& c, const QString& reason)
    {
        const OrganizationState before = organizationState();
        const QByteArray file = organizationFile();
        QList<OrganizationState> seen;
        // Owns the connections made below. It is destroyed before the list that the lambda fills,
        // so no signal can reach that list once it is gone, and a later call on the same model
        // starts without the old listeners.
        QObject listening;
        for (auto signal : {&NotesWorkspaceModel::headingsChanged, &NotesWorkspaceModel::noteAssignmentsChanged,
                            &NotesWorkspaceModel::noteOrderChanged, &NotesWorkspaceModel::notesChanged})
            QObject::connect(model.get(), signal, &listening, [&] { seen.append(organizationState()); });
        c.change(*model, folder);
        EXPECT_EQ(model->errorMessage(), QString::fromUtf8(c.prefix) + reason) << c.name;
        EXPECT_TRUE(organizationState() == before) << c.name;
        EXPECT_EQ(organizationFile(), file) << c.name;
        // Signals may be emitted, but whoever reads the model on receiving one must already find
        // the state from before the change, never the half-made one. No signal at all is accepted
        // too.
        for (const OrganizationState& state : seen)
            EXPECT_TRUE(state == before) << c.name << ": observers see only the finished operation";
    }
};

}

// The organisation file may not be written: even as root, since the test
// drops the power to ignore permissions while the change runs.
TEST_P(OrganizationRollBack, AFailedSaveUndoesTheChange)
{
    const QString file = path(".quillmere.json");
    ::chmod(QFile::encodeName(file).constData(), 0444);
    {
        WithoutPermissionOverride asUser;
        // Mode 0444 still allows reading, so the check can compare the file's content while the
        // lock is in place.
        expectRolledBack(GetParam(), QStringLiteral("Permission denied"));
    }
    ::chmod(QFile::encodeName(file).constData(), 0644);
}

// The case name becomes part of the test's name, which may hold only letters, digits and
// underscores and must be unique in the suite. New table entries have to keep to that.
INSTANTIATE_TEST_SUITE_P(Table, OrganizationRollBack, testing::ValuesIn(kRollBackCases),
                         [](const testing::TestParamInfo<RollBackCase>& info) { return std::string(info.param.name); });

// A file that could not be read as an organisation is never overwritten; its
// headings are not in memory, so only the changes that need none are tried.
TEST_F(OrganizationRollBack, AnOrganisationThatCouldNotBeLoadedIsNeverWritten)
{
    // JSON cut off in the middle. SetUp() has already loaded a good organisation, so the model has
    // to be loaded again to meet this one.
    writeOrganizationFile("{\"headings\":");
    loadedModel();
    // A plain TEST_F has no parameter, so it walks the table itself. The changes can run one after
    // another on the same model because each is checked to leave the state as it was.
    for (const RollBackCase& c : kRollBackCases) {
        // Without Work in memory, a rename would be refused because the heading is missing and a
        // move would be ignored, so neither would get as far as the save.
        if (c.needsLoadedHeading)
            continue;
        model->setErrorMessage(QString());
        expectRolledBack(c, QStringLiteral("Unable to save note organization because it could not be loaded."));
    }
}

}
