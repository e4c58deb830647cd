/*
 * Checks how NotesWorkspaceModel creates, renames and deletes note files by running it on real
 * files and comparing the disk, the organisation file, the selection, the error message and the
 * emitted URL changes. NoteFiles collects those changes, and the rename and delete fixtures write
 * notes and an organisation file before they load the model, since the stored order and headings
 * are read at load. Failures are provoked with file modes, outside writes and a replaced move
 * function. A mode is lowered just for the operation under test and put back before the folder is
 * used again.
 */
#include "workspace_fixture.h"

#include "support/qt_printers.h"

#include "notes/workspace/note_file_conflict_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

QStringList entriesOf(const QString& folder)
{
    // Hidden brings in .quillmere.json and any leftover .rename- file, and System brings in links
    // that point nowhere, so a stray entry cannot escape a comparison. The sort respects letter
    // case: "Untitled.md" comes before "a.md" in the expected lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// On a folder, 0555 still allows listing and reading but forbids adding, renaming or removing
// entries. That is how the tests make a create, move or delete fail while the files themselves
// stay readable.
void setMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

// A workspace whose notes window listens for renamed and deleted files.
class NoteFiles : public WorkspaceFixture {
protected:
    // Holds the changes in the order they were emitted, so comparing it with a one-element list
    // also proves that nothing was announced twice. An empty list means that no rename or delete
    // was announced.
    QList<NoteURLChange> changes;
    const QString kWork = QStringLiteral("6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E");

    // Connects after loadedModel() has returned, because the connection needs the object that
    // model then points at. A test that writes a new organisation file calls this again to load it
    // and listen once more.
    NotesWorkspaceModel& loadedFollowedModel()
    {
        loadedModel();
        QObject::connect(model.get(), &NotesWorkspaceModel::noteURLChanges,
                         [this](const NoteURLChange& change) { changes.append(change); });
        return *model;
    }
    QStringList names() const { return entriesOf(folder); }
};

// ---- Create ----------------------------------------------------------------------

class CreateNote : public NoteFiles { };

TEST_F(CreateNote, TakesTheFirstFreeUntitledNameAndOpensTheNewNote)
{
    loadedFollowedModel();
    model->createNote();
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled.md"));
    EXPECT_EQ(read(path("Untitled.md")), QByteArray());
    model->createNote();
    model->createNote();
    // The plain name counts as the first, so the numbers start at 2: three calls give
    // "Untitled.md", "Untitled 2.md" and "Untitled 3.md".
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled 3.md"));
    EXPECT_EQ(model->noteOrder(), (QStringList{path("Untitled.md"), path("Untitled 2.md"), path("Untitled 3.md")}))
        << "new notes join the end of the order";
    EXPECT_EQ(model->errorMessage(), QString());

    // A freed name is taken again; a folder or a link to nothing under a name counts as taken.
    ASSERT_TRUE(QFile::remove(path("Untitled.md")));
    model->createNote();
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled.md"));
    makeFolder(path("Untitled 4.md"));
    // The link's target does not exist, and a plain existence test follows links and would call
    // this name free. With 2 and 3 still in use, 4 a folder and 5 this link, the next name has to
    // be 6.
    ASSERT_TRUE(QFile::link(path("nowhere.md"), path("Untitled 5.md")));
    model->createNote();
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled 6.md"));
    // Opening the new note through the link would have created its target, so this shows that the
    // link was not followed.
    EXPECT_FALSE(exists(path("nowhere.md")));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(CreateNote, SavesTheOpenNoteFirstAndCreatesNothingWhenThatFails)
{
    addNote("a.md", "alpha");
    loadedModel();
    type("alpha, edited");
    model->createNote();
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha, edited"));
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled.md"));

    ASSERT_TRUE(model->openNote(path("a.md")));
    type("mine");
    // The outside write has to come after the note was opened and edited. The save that
    // createNote() starts then finds a text on disk other than the one it loaded, and refuses to
    // overwrite it.
    writeExternally(path("a.md"), "theirs");
    model->createNote();
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("Unable to save the note: ") + NoteFileConflict::description(NoteFileConflictError::modifiedExternally));
    // The one "Untitled.md" is left from the first half. An "Untitled 2.md" here would mean that
    // the file was created before the failed save was noticed.
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".quillmere.json"), QStringLiteral("Untitled.md"), QStringLiteral("a.md")}));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
}

TEST_F(CreateNote, MakesAMissingFolderAndReportsAFolderItMayNotWrite)
{
    loadedModel();
    // The folder used here was not picked through changeNotesFolder(), and the model makes it
    // again when it is gone. AChosenFolderRemovedMeanwhileIsReportedAndNotMadeAgain covers the
    // opposite rule for a chosen one.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    model->createNote();
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled.md"));

    setMode(folder, 0555);
    {
        // Root may write whatever the mode says, so that power is dropped for this block alone.
        // The closing brace gives it back before the mode is restored and the results are read.
        WithoutPermissionOverride asUser;
        model->createNote();
    }
    setMode(folder, 0755);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to create a note: Permission denied"));
    EXPECT_EQ(model->selectedNoteURL(), path("Untitled.md"));
    EXPECT_FALSE(exists(path("Untitled 2.md")));
}

TEST_F(CreateNote, AChosenFolderRemovedMeanwhileIsReportedAndNotMadeAgain)
{
    const QString chosen = temporary.path() + QStringLiteral("/Chosen/Notes");
    makeFolder(chosen);
    write(chosen + QStringLiteral("/n.md"), "n");
    loadedFollowedModel();
    ASSERT_TRUE(model->changeNotesFolder(chosen));
    // Removes the parent as well. If the model created the whole missing path, "Chosen" would come
    // back, and the last check of this test looks for exactly that.
    ASSERT_TRUE(QDir(temporary.path() + QStringLiteral("/Chosen")).removeRecursively());

    model->setErrorMessage(QString());
    model->createNote();
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to create a note: The notes folder %1 is missing.").arg(chosen));
    EXPECT_FALSE(exists(temporary.path() + QStringLiteral("/Chosen")));
}

// ---- Rename ----------------------------------------------------------------------

class RenameNote : public NoteFiles {
protected:
    void SetUp() override
    {
        addNote("idea.md", "the idea");
        addNote("other.md", "other text");
        // The stored order puts other.md before idea.md, the reverse of alphabetical order, so a
        // rename that lost the note's place would show. The replacement respects letter case: it
        // fills in both ids written as WORK and leaves the title "Work" alone.
        writeOrganizationFile(QByteArray(R"({"headings":[{"id":"WORK","title":"Work"}],"noteAssignments":{"idea.md":"WORK"},)"
                                         R"("noteOrder":["other.md","idea.md"]})").replace("WORK", kWork.toUtf8()));
        loadedFollowedModel();
        ASSERT_TRUE(model->openNote(path("idea.md")));
    }
    QUuid work() const { return QUuid::fromString(kWork); }
};

TEST_F(RenameNote, MovesTheFileAndEverythingThatKnowsItByItsPath)
{
    type("the idea, edited");
    // The typed name has spaces around it and already ends in ".md". The result must be "Plan.md",
    // trimmed and without a second extension.
    model->renameNote(path("idea.md"), QStringLiteral(" Plan.md "));

    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_FALSE(exists(path("idea.md")));
    EXPECT_EQ(read(path("Plan.md")), QByteArray("the idea, edited")) << "the open note's edits are saved first";
    EXPECT_EQ(changes, QList<NoteURLChange>{NoteURLChange::renamed(path("idea.md"), path("Plan.md"))});
    EXPECT_EQ(model->selectedNoteURL(), path("Plan.md"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(model->contentIndex().contains(path("idea.md")));
    EXPECT_EQ(model->noteOrder(), (QStringList{path("other.md"), path("Plan.md")}));
    EXPECT_EQ(model->noteAssignments().value(path("Plan.md")), work());
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("other.md"), path("Plan.md")}));
    // The file stores names relative to the notes folder, while the model's own maps and lists use
    // full paths, so a rename has to be carried through in both forms.
    EXPECT_TRUE(organizationFile().contains(R"("noteAssignments":{"Plan.md":)")) << organizationFile().constData();
}

TEST_F(RenameNote, InvalidTakenAndUnchangedNamesChangeNothing)
{
    const QByteArray organization = organizationFile();
    // Three groups: names refused as such, names already taken, and names that lead back to the
    // note itself, where an empty message means silently doing nothing. "other.txt" counts as
    // taken though no such file exists, because the typed extension does not keep it apart from
    // other.md. U+202E is an invisible character that reverses the direction of the text after it.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"  ", "Enter a valid note name."},
        {".hidden", "Enter a valid note name."},
        {"sub/idea", "Enter a valid note name."},
        {"other.md/", "Enter a valid note name."},
        {"two\nlines", "Enter a valid note name."},
        {"a\u202Eb", "Enter a valid note name."},
        {"other", "A note with that name already exists."},
        {"other.txt", "A note with that name already exists."},
        {"idea.md", ""},
        {"idea", ""},
    };
    for (const auto& c : cases) {
        // Neighbouring rows expect the same message, so one left over from the previous round
        // could otherwise pass for this round's result.
        model->setErrorMessage(QString());
        model->renameNote(path("idea.md"), QString::fromUtf8(c.typed));
        EXPECT_EQ(model->errorMessage(), QString::fromUtf8(c.message)) << c.typed;
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".quillmere.json"), QStringLiteral("idea.md"), QStringLiteral("other.md")}));
    EXPECT_EQ(read(path("other.md")), QByteArray("other text"));
    EXPECT_EQ(organizationFile(), organization);
    EXPECT_TRUE(changes.isEmpty());
}

// Another program creates a file under the new name after the name was found
// free and before the move: that file is kept, and so is the note.
TEST_F(RenameNote, AFileCreatedUnderTheNewNameAtTheLastMomentIsKept)
{
    // "Plan" is an ordinary move. "Idea" differs from idea.md in letter case alone and takes the
    // route through a temporary name, so there the second move meets the foreign file and the note
    // has to be moved back.
    for (const char* typed : {"Plan", "Idea"}) {
        const QString target = path(QString::fromUtf8(typed) + QStringLiteral(".md"));
        // The handler serves as a hook into the middle of renameNote(): the model asks for pending
        // edits after it has checked the name and before it moves the file, which is just when the
        // foreign file must appear.
        model->document().setPendingEditsHandler([this, target] {
            model->document().clearPendingEditsHandler();
            write(target, "someone else's");
        });
        model->renameNote(path("idea.md"), QString::fromUtf8(typed));
        EXPECT_EQ(model->errorMessage(), QStringLiteral("A note with that name already exists.")) << typed;
        EXPECT_EQ(read(target), QByteArray("someone else's")) << typed;
        EXPECT_EQ(read(path("idea.md")), QByteArray("the idea")) << typed;
        EXPECT_EQ(model->selectedNoteURL(), path("idea.md"));
        // Clears the way for the next round and for the final listing, which expects the folder as
        // SetUp() left it.
        ASSERT_TRUE(QFile::remove(target));
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".quillmere.json"), QStringLiteral("idea.md"), QStringLiteral("other.md")}))
        << "no temporary name is left";
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(RenameNote, ALetterCaseRenameGoesThroughATemporaryNameAndKeepsTheNotesPlace)
{
    model->renameNote(path("idea.md"), QStringLiteral("Idea"));
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".quillmere.json"), QStringLiteral("Idea.md"), QStringLiteral("other.md")}));
    EXPECT_EQ(model->selectedNoteURL(), path("Idea.md"));
    EXPECT_EQ(model->noteAssignments().value(path("Idea.md")), work());
    EXPECT_EQ(model->noteOrder(), (QStringList{path("other.md"), path("Idea.md")}));
    EXPECT_EQ(changes, QList<NoteURLChange>{NoteURLChange::renamed(path("idea.md"), path("Idea.md"))});
}

TEST_F(RenameNote, ACaseRenameThatCannotPutTheNoteBackSaysWhereItIs)
{
    // The move to the new name fails, and so does the move back.
    int moves = 0;
    QString hiddenAt;
    // Stands in for the real file move and counts its calls. The first really moves the note to
    // the hidden name, the second (to the new name) fails with EEXIST, and the third (back to the
    // old name) fails with EACCES. Both reasons must appear in the description, in that order.
    const auto move = [&](const QString& from, const QString& to) -> Result<> {
        if (++moves == 1) {
            hiddenAt = to;
            return QFile::rename(from, to) ? Result<>() : Error::fromErrno(EIO);
        }
        return Error::fromErrno(moves == 2 ? EEXIST : EACCES);
    };
    const Result<> renamed = NotesWorkspaceModel::renameCaseOnly(path("idea.md"), path("Idea.md"), move);
    ASSERT_FALSE(renamed);
    EXPECT_TRUE(renamed.error().is(NotesWorkspaceModel::errorDomain, NotesWorkspaceModel::caseOnlyRenameNotRestored));
    EXPECT_TRUE(hiddenAt.startsWith(path(".rename-"))) << qPrintable(hiddenAt);
    // The middle part is a UUID written without braces, 36 characters, so the name has 8 + 36 + 8
    // = 52. The original name is kept at the end, which lets a later scan finish the rename.
    EXPECT_EQ(QFileInfo(hiddenAt).fileName().size(), QStringLiteral(".rename-").size() + 36 + QStringLiteral("-Idea.md").size());
    EXPECT_EQ(renamed.error().description, QStringLiteral("File exists. The original could not be restored: Permission denied. The note is at ")
                                               + hiddenAt + QStringLiteral("."));
    EXPECT_EQ(read(hiddenAt), QByteArray("the idea"));
}

TEST_F(RenameNote, AFailedMoveChangesNothingAndAFailedOrganisationSaveStillShowsTheNewName)
{
    // Moving a file changes its folder's entries, so it is the folder's mode that stops the
    // rename, not the note's. The open note has no unsaved edits here, so the message is about the
    // move and not about a save.
    setMode(folder, 0555);
    {
        WithoutPermissionOverride asUser;
        model->renameNote(path("idea.md"), QStringLiteral("Plan"));
    }
    setMode(folder, 0755);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to rename the note: Permission denied"));
    EXPECT_EQ(model->selectedNoteURL(), path("idea.md"));
    EXPECT_TRUE(changes.isEmpty());

    // An organisation that could not be loaded is never written; the file
    // is renamed all the same and the list shows it under its new name.
    writeOrganizationFile("not json");
    loadedFollowedModel();
    model->renameNote(path("other.md"), QStringLiteral("Plan"));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The note was renamed. Unable to save the note organization: "
                                                    "Unable to save note organization because it could not be loaded."));
    EXPECT_EQ(read(path("Plan.md")), QByteArray("other text"));
    // The stored order could not be loaded, so idea.md comes first here, unlike in the tests where
    // other.md leads.
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("idea.md"), path("Plan.md")}));
    EXPECT_EQ(changes, QList<NoteURLChange>{NoteURLChange::renamed(path("other.md"), path("Plan.md"))});
    EXPECT_EQ(organizationFile(), QByteArray("not json"));
}

// Killed between the two steps of a case-only rename, the program left the
// note under its hidden name: the next scan finishes the rename before the
// organisation is pruned, so the note keeps its heading and place.
TEST_F(RenameNote, ACaseRenameCutShortIsFinishedByTheNextScan)
{
    const QString hidden = QStringLiteral(".rename-0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9-Idea.md");
    // Well formed like the one above, but it would have to become other.md, which exists. The scan
    // must leave it where it is and report it, rather than overwrite the note.
    const QString takenHidden = QStringLiteral(".rename-11111111-2222-4333-8444-555555555555-other.md");
    ASSERT_TRUE(QFile::rename(path("idea.md"), path(hidden)));
    write(path(takenHidden), "a leftover whose name is taken");
    // Has the prefix but no UUID after it, so it is not taken for an interrupted rename: it keeps
    // its name and does not appear in the error message.
    write(path(".rename-not-a-leftover.md"), "left alone");

    loadedFollowedModel();
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".quillmere.json"), takenHidden,
                                    QStringLiteral(".rename-not-a-leftover.md"), QStringLiteral("Idea.md"),
                                    QStringLiteral("other.md")}));
    EXPECT_EQ(read(path("Idea.md")), QByteArray("the idea"));
    EXPECT_EQ(model->noteAssignments().value(path("Idea.md")), work());
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("other.md"), path("Idea.md")}));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Some notes could not be listed:\n") + takenHidden
                                         + QStringLiteral(": File exists"));
    EXPECT_TRUE(organizationFile().contains(R"("noteAssignments":{"Idea.md":)")) << organizationFile().constData();
    EXPECT_TRUE(organizationFile().contains(R"("noteOrder":["other.md","Idea.md"])")) << organizationFile().constData();
}

// The organisation file may be read but not written: the rename says it
// was done, and the next start still opens the notes.
TEST_F(RenameNote, AReadOnlyOrganisationFileReportsOnlyItsOwnSave)
{
    // Only this file is locked and the folder stays writable. The note can therefore be moved, and
    // just the save that follows is refused.
    setMode(path(".quillmere.json"), 0444);
    const QByteArray organization = organizationFile();
    {
        WithoutPermissionOverride asUser;
        model->renameNote(path("idea.md"), QStringLiteral("Plan"));
    }
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("The note was renamed. Unable to save the note organization: Permission denied"));
    EXPECT_EQ(read(path("Plan.md")), QByteArray("the idea"));
    EXPECT_EQ(model->selectedNoteURL(), path("Plan.md"));
    EXPECT_EQ(model->noteAssignments().value(path("Plan.md")), work());

    {
        // Loading again finds a file that still names idea.md, which is gone, and lacks Plan.md.
        // The load tries to save the corrected organisation and is refused, but the notes must
        // still be listed and one of them opened.
        WithoutPermissionOverride asUser;
        loadedModel();
    }
    setMode(path(".quillmere.json"), 0644);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note organization: Permission denied"));
    EXPECT_TRUE(model->hasSelectedNote());
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("other.md"), path("Plan.md")}));
    EXPECT_EQ(organizationFile(), organization);
}

// ---- Delete ----------------------------------------------------------------------

class DeleteNote : public NoteFiles {
protected:
    // Follows the data location that Qt reports when the fixture is built, and SetUp() deletes
    // this directory with all it holds. Starting empty matters because a name already in the Trash
    // would make a deleted note land under another one, and the tests look notes up by their own
    // names.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");

    void SetUp() override
    {
        QDir(trash).removeRecursively();
        addNote("a.md", "alpha");
        addNote("empty.md", "");
        addNote("sub/b.md", "beta");
        // The slash in "sub\/b.md" is escaped because the model writes its JSON that way; the text
        // expected after a deletion uses the same form.
        writeOrganizationFile(QByteArray(R"({"headings":[{"id":"WORK","title":"Work"}],"noteAssignments":{"a.md":"WORK"},)"
                                         R"("noteOrder":["a.md","empty.md","sub\/b.md"]})").replace("WORK", kWork.toUtf8()));
        loadedFollowedModel();
        ASSERT_TRUE(model->openNote(path("a.md")));
    }
    QByteArray trashed(const QString& name) const { return read(trash + QStringLiteral("/files/") + name); }
    QByteArray trashInfo(const QString& name) const
    {
        return read(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    }
};

// The result has three states: true asks the user to confirm, false lets the note go without
// asking, and no value means that the check failed and errorMessage() says why.
TEST_F(DeleteNote, TheCheckAsksToConfirmOnlyForANoteThatHoldsText)
{
    EXPECT_EQ(model->deletionCheck(path("a.md")), std::optional<bool>(true));
    EXPECT_EQ(model->deletionCheck(path("empty.md")), std::optional<bool>(false));
    EXPECT_EQ(model->deletionCheck(folder + QStringLiteral("/sub/../empty.md")), std::optional<bool>(false));

    // The open note counts with what the editor holds.
    ASSERT_TRUE(model->openNote(path("empty.md")));
    // The edit is not saved, so the file is still empty on disk. A check that read the file alone
    // would let the typed text go without asking.
    model->document().applyUserEdit(QStringLiteral("typed"), NoteDocument::EditSource::editor);
    EXPECT_EQ(model->deletionCheck(path("empty.md")), std::optional<bool>(true));
    EXPECT_EQ(model->errorMessage(), QString());

    EXPECT_EQ(model->deletionCheck(temporary.path() + QStringLiteral("/elsewhere.md")), std::nullopt);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The selected note is not in the Notes folder."));

    // This note is not open, so the check has to read it from disk, and mode 0 makes that fail
    // even for the owner.
    setMode(path("sub/b.md"), 0);
    std::optional<bool> check;
    {
        WithoutPermissionOverride asUser;
        check = model->deletionCheck(path("sub/b.md"));
    }
    EXPECT_EQ(check, std::nullopt);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to read the note before deleting it: Permission denied"));
}

TEST_F(DeleteNote, TheOpenNoteGoesToTheTrashWithoutItsPendingEditsAndTheFirstNoteOpens)
{
    type("unsaved words");
    ASSERT_TRUE(model->hasPendingAutosave());
    model->deleteNote(path("a.md"));

    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_FALSE(exists(path("a.md")));
    EXPECT_EQ(trashed(QStringLiteral("a.md")), QByteArray("alpha")) << "the Trash keeps the last saved text";
    // The Trash keeps a small record beside each file with the place it came from. The format
    // percent-encodes special characters, so this comparison relies on a test path that has none.
    EXPECT_TRUE(trashInfo(QStringLiteral("a.md")).contains("Path=" + QFile::encodeName(path("a.md"))))
        << trashInfo(QStringLiteral("a.md")).constData();
    EXPECT_FALSE(model->hasPendingAutosave());
    EXPECT_EQ(changes, QList<NoteURLChange>{NoteURLChange::deleted(path("a.md"))});
    EXPECT_FALSE(model->contentIndex().contains(path("a.md")));
    EXPECT_TRUE(model->noteAssignments().isEmpty());
    EXPECT_EQ(model->noteOrder(), (QStringList{path("empty.md"), path("sub/b.md")}));
    EXPECT_EQ(organizationFile(), QByteArray(R"({"headings":[{"id":")") + kWork.toUtf8()
                                      + R"(","title":"Work"}],"noteAssignments":{},"noteOrder":["empty.md","sub\/b.md"]})");
    EXPECT_EQ(model->selectedNoteURL(), path("sub/b.md")) << "the first note of the tree, folders first";
    EXPECT_EQ(model->document().text(), QStringLiteral("beta"));
}

TEST_F(DeleteNote, AnotherNoteGoesAndTheOpenOneStaysTheLastLeavesNoneOpen)
{
    // a.md is the open note and goes last, so the first two deletions show that the selection
    // stays and the third that nothing is left to open. The Trash has no subfolder for sub/b.md:
    // it lands there as b.md.
    model->deleteNote(path("sub/b.md"));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
    model->deleteNote(path("empty.md"));
    model->deleteNote(path("a.md"));
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_FALSE(model->hasSelectedNote());
    EXPECT_EQ(model->document().text(), QString());
    EXPECT_EQ(flattenNoteURLs(model->notes()), QStringList());
    EXPECT_EQ(entriesOf(trash + QStringLiteral("/files")),
              (QStringList{QStringLiteral("a.md"), QStringLiteral("b.md"), QStringLiteral("empty.md")}));
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(DeleteNote, ANoteOutsideTheListOrOneThatCannotBeMovedStays)
{
    const QString outside = temporary.path() + QStringLiteral("/outside.md");
    write(outside, "not a note of the folder");
    model->deleteNote(outside);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The selected note is not in the Notes folder."));
    EXPECT_TRUE(exists(outside));

    // Moving b.md out needs write permission on "sub", the folder that holds it. Only the start of
    // the message is compared, since the reason after it comes from the attempt to trash the file.
    setMode(path("sub"), 0555);
    {
        WithoutPermissionOverride asUser;
        model->deleteNote(path("sub/b.md"));
    }
    setMode(path("sub"), 0755);
    EXPECT_TRUE(model->errorMessage().startsWith(QStringLiteral("Unable to delete the note: "))) << qPrintable(model->errorMessage());
    EXPECT_EQ(read(path("sub/b.md")), QByteArray("beta"));
    EXPECT_EQ(model->noteOrder(), (QStringList{path("a.md"), path("empty.md"), path("sub/b.md")}));
    EXPECT_TRUE(changes.isEmpty());
}

}

}
