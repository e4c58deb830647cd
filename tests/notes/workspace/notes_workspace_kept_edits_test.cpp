// Edits the open note's file cannot take, whatever stops the save, end up
// on disk somewhere the user is told about: beside the note, under a
// shortened name, or in the recovered notes folder.
#include "workspace_fixture.h"

#include "notes/workspace/note_conflict_copy.h"
#include "notes/workspace/note_paths.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <functional>
#include <sys/stat.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

// Mixes characters of one, two, three and four UTF-8 bytes, the last one a surrogate pair in
// UTF-16, with line breaks. A copy that was cut short, re-encoded or had its line ends changed
// would differ from toUtf8() of this text.
const QString kTyped = QStringLiteral("Every word typed \u2014 kept: \u00FCn\u00EFc\u00F8d\u00E9 \u2713 \U0001F58B\n- [ ] and a list\n");

void setMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

// The struct starts zeroed, so a path that cannot be read gives mode 0, which matches neither the
// 0600 nor the 0700 the tests expect.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    // st_mode also carries the file type. The mask drops it, so a regular file's 0100600 comes
    // back as 0600.
    return status.st_mode & 07777;
}

// The recovered notes folder is not inside the fixture's note folder, so it is removed both before
// and after each test. A copy left by another test could take the name "a (conflict).md" that is
// expected here, and one test checks that the folder does not exist at all.
class NotesWorkspaceKeptEdits : public WorkspaceFixture {
protected:
    void SetUp() override { QDir(recoveredNotesFolder()).removeRecursively(); }
    void TearDown() override { QDir(recoveredNotesFolder()).removeRecursively(); }

    // Reads the stored setting and not the model, because this list is what passes from one start
    // to the next.
    QStringList keptCopies()
    {
        return settings.store().value(NotesWorkspaceModel::keptEditsKey).toStringList();
    }
};

// ---- Quitting with edits that cannot be saved ------------------------------------------

enum class Kept { besideNote, besideNoteShortened, inRecoveredNotes };

// 245 bytes plus ".md" make 248, which fits a NAME_MAX of 255. With " (conflict).md" the name
// would take 259, so the note can exist but its plainly named copy cannot.
const QString kLongBase = QString(245, u'n');

const QString kChangedOutside =
    QStringLiteral("The note changed outside Quillmere. Reload it before saving to avoid losing those changes.");

struct FailedSave {
    const char* name;
    QString note;
    // Why the save fails, as the message says.
    QString reason;
    // Depends on what the cause leaves writable: a note set to 0444 still allows a new file beside
    // it, while a folder set to 0555, removed or on a full disk does not.
    Kept where;
    // Makes saving the open note at `notePath` fail, as the user would find it.
    std::function<void(const QString& notePath, SmallFileSystem* disk)> breakSaving;
    // Stays last with a default, so that only the row needing a small disk has to give it.
    bool onSmallDisk = false;
};

// GoogleTest finds this by argument type and prints the case's name in its messages; without it
// the parameter would be shown as raw bytes.
void PrintTo(const FailedSave& cause, std::ostream* out) { *out << cause.name; }

const FailedSave kFailedSaves[] = {
    {"ChangedByAnotherProgram", QStringLiteral("a.md"), kChangedOutside, Kept::besideNote,
     [](const QString& note, SmallFileSystem*) { writeExternally(note, "their text"); }},
    {"ReadOnlyNote", QStringLiteral("a.md"), QStringLiteral("Permission denied"), Kept::besideNote,
     [](const QString& note, SmallFileSystem*) { setMode(note, 0444); }},
    {"ReadOnlyFolder", QStringLiteral("a.md"), QStringLiteral("Permission denied"), Kept::inRecoveredNotes,
     [](const QString& note, SmallFileSystem*) { setMode(NotePaths::parentPath(note), 0555); }},
    {"RemovedFolder", QStringLiteral("a.md"), QStringLiteral("No such file or directory"), Kept::inRecoveredNotes,
     [](const QString& note, SmallFileSystem*) { QDir(NotePaths::parentPath(note)).removeRecursively(); }},
    {"NameTooLongForTheCopy", kLongBase + QStringLiteral(".md"), kChangedOutside, Kept::besideNoteShortened,
     [](const QString& note, SmallFileSystem*) { writeExternally(note, "their text"); }},
    {"FullDisk", QStringLiteral("a.md"), QStringLiteral("No space left on device"), Kept::inRecoveredNotes,
     [](const QString&, SmallFileSystem* disk) { disk->fill(); }, true},
};

class NotesWorkspaceQuitAfterFailedSave : public NotesWorkspaceKeptEdits,
                                          public testing::WithParamInterface<FailedSave> {
protected:
    // The folder may still be 0555 from its case, and entries of such a folder cannot be removed
    // by an ordinary user, so write permission returns before any cleaning up. Where the folder
    // was removed, the call has nothing to change.
    void TearDown() override
    {
        setMode(folder, 0755);
        NotesWorkspaceKeptEdits::TearDown();
    }
};

TEST_P(NotesWorkspaceQuitAfterFailedSave, KeepsEveryTypedCharacterWhereTheNextStartSays)
{
    const FailedSave& cause = GetParam();
    std::unique_ptr<SmallFileSystem> disk;
    if (cause.onSmallDisk) {
        // The folder has to exist as the mount point, and the note is added only after mounting; a
        // note written earlier would be hidden beneath the mount.
        makeFolder(folder);
        disk = std::make_unique<SmallFileSystem>(folder);
        if (!disk->isMounted())
            GTEST_SKIP() << "mounting a small file system needs the administrator's capability";
    }
    addNote(cause.note, "before");
    loadedModel();
    ASSERT_EQ(model->selectedNoteURL(), path(cause.note));

    QStringList kept;
    QByteArray keptBytes;
    {
        // Root may write whatever the mode bits say, so the permission cases need this object
        // alive from breaking the save until the quit is over.
        WithoutPermissionOverride restricted;
        // Saving is broken before anything is typed, so no autosave can put the text into the note
        // first.
        cause.breakSaving(path(cause.note), disk.get());
        type(kTyped);
        model->applicationWillTerminate();
        EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: ") + cause.reason);
        kept = keptCopies();
        // Has to stop the test when the list is empty, since kept[0] is read next.
        ASSERT_EQ(kept.size(), 1) << qPrintable(model->errorMessage());
        keptBytes = read(kept[0]);
    }
    EXPECT_EQ(keptBytes, kTyped.toUtf8());

    const QString name = NotePaths::fileName(kept[0]);
    switch (cause.where) {
    case Kept::besideNote:
        EXPECT_EQ(kept[0], path(NotePaths::baseName(cause.note) + QStringLiteral(" (conflict).md")));
        break;
    case Kept::besideNoteShortened:
        EXPECT_EQ(NotePaths::parentPath(kept[0]), folder);
        // The limit counts bytes of the encoded name, not characters, hence the size of
        // encodeName().
        EXPECT_LE(QFile::encodeName(name).size(), NAME_MAX);
        EXPECT_TRUE(name.endsWith(QStringLiteral(" (conflict).md"))) << qPrintable(name);
        // Where exactly the name is cut is left open; ten letters are enough to show that the copy
        // can still be recognised by its note.
        EXPECT_TRUE(name.startsWith(QStringLiteral("nnnnnnnnnn"))) << qPrintable(name);
        break;
    case Kept::inRecoveredNotes:
        EXPECT_EQ(kept[0], recoveredNotesFolder() + QStringLiteral("/a (conflict).md"));
        EXPECT_EQ(modeOf(kept[0]), 0600) << "readable by the user only";
        EXPECT_EQ(modeOf(recoveredNotesFolder()), 0700);
        break;
    }
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Causes, NotesWorkspaceQuitAfterFailedSave, testing::ValuesIn(kFailedSaves),
                         [](const testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.name); });

// Each loadedModel() acts as another start over the same settings. The list of copies must outlive
// a start that has its own error to show, and is emptied by the one that names them.
TEST_F(NotesWorkspaceKeptEdits, TheNextStartNamesTheCopiesOnce)
{
    addNote("a.md", "before");
    loadedModel();
    setMode(path("a.md"), 0444);
    {
        WithoutPermissionOverride restricted;
        type(kTyped);
        model->applicationWillTerminate();
    }
    const QStringList kept = keptCopies();
    ASSERT_EQ(kept.size(), 1);

    // A start with a message of its own keeps the copies for a later one.
    writeOrganizationFile("{ not json");
    loadedModel();
    EXPECT_TRUE(model->errorMessage().startsWith(QStringLiteral("Unable to load note organization")));
    EXPECT_EQ(keptCopies(), kept);

    // Without the broken file the next start has no error of its own, which leaves the message
    // free for the copies.
    QFile::remove(path(".quillmere.json"));
    loadedModel();
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("Edits that could not be saved when Quillmere last quit were kept in:\n") + kept[0]);
    EXPECT_TRUE(keptCopies().isEmpty());

    loadedModel();
    EXPECT_EQ(model->errorMessage(), QString()) << "named once";
}

// The note is read-only, but nothing was typed: quitting must not take a file it cannot write for
// edits it has to rescue.
TEST_F(NotesWorkspaceKeptEdits, QuittingWithNothingToSaveKeepsNothing)
{
    addNote("a.md", "before");
    loadedModel();
    setMode(path("a.md"), 0444);
    {
        WithoutPermissionOverride restricted;
        model->applicationWillTerminate();
    }
    EXPECT_TRUE(keptCopies().isEmpty());
    // QDir::Files without QDir::Hidden leaves out dot files, so ".quillmere.json" would not count
    // here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("a.md")});
    EXPECT_FALSE(exists(recoveredNotesFolder()));
}

// ---- Keeping the edits from the "Notes" message --------------------------------------------

TEST_F(NotesWorkspaceKeptEdits, AnyFailedSaveCanKeepTheEditsAsACopy)
{
    addNote("a.md", "before");
    loadedModel();
    EXPECT_FALSE(model->hasUnsavableEdits());
    setMode(path("a.md"), 0444);
    WithoutPermissionOverride restricted;
    type(kTyped);
    EXPECT_FALSE(model->hasUnsavableEdits()) << "not yet tried";
    EXPECT_FALSE(model->saveSelectedNoteNow());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: Permission denied"));
    EXPECT_TRUE(model->hasUnsavableEdits());

    // Mode 0444 still allows reading, so the note can be reloaded from disk once the copy is
    // written.
    ASSERT_TRUE(model->keepEditsAsConflictCopyAndReload());
    EXPECT_EQ(read(path("a (conflict).md")), kTyped.toUtf8());
    EXPECT_EQ(model->document().text(), QStringLiteral("before"));
    EXPECT_FALSE(model->hasUnsavableEdits());
}

TEST_F(NotesWorkspaceKeptEdits, ACopyThatCannotGoBesideTheNoteSaysWhereItWent)
{
    addNote("a.md", "before");
    loadedModel();
    type(kTyped);
    // 0555 stops new files but still lets the folder be listed and its notes read, so the copy has
    // to go elsewhere while the reload works.
    setMode(folder, 0555);
    {
        WithoutPermissionOverride restricted;
        EXPECT_FALSE(model->saveSelectedNoteNow());
        ASSERT_TRUE(model->keepEditsAsConflictCopyAndReload());
    }
    // This fixture's TearDown does not touch the folder's mode, so the test gives write permission
    // back itself.
    setMode(folder, 0755);
    const QString copy = recoveredNotesFolder() + QStringLiteral("/a (conflict).md");
    EXPECT_EQ(read(copy), kTyped.toUtf8());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save a copy beside the note: Permission denied. "
                                                    "Your edits were kept in \u201C")
                                         + copy + QStringLiteral("\u201D."));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("before"));
}

// With its folder gone the note cannot be reloaded, so the selection moves to the note that
// remains. Neither the save nor the copy may bring the folder back.
TEST_F(NotesWorkspaceKeptEdits, EditsOfANoteWhoseFolderWentAreKeptAndNothingIsOpened)
{
    addNote("Projects/a.md", "before");
    addNote("b.md", "beta");
    loadedModel();
    ASSERT_TRUE(model->openNote(path("Projects/a.md")));
    type(kTyped);
    QDir(path("Projects")).removeRecursively();
    EXPECT_FALSE(model->saveSelectedNoteNow());
    ASSERT_TRUE(model->keepEditsAsConflictCopyAndReload());
    EXPECT_EQ(read(recoveredNotesFolder() + QStringLiteral("/a (conflict).md")), kTyped.toUtf8());
    EXPECT_EQ(model->selectedNoteURL(), path("b.md")) << "the copy is no note of the folder";
    EXPECT_FALSE(exists(path("Projects")));
}

// ---- One message per failure ------------------------------------------------------------------

TEST_F(NotesWorkspaceKeptEdits, TypingOnDoesNotRepeatTheSameFailureButAnAskedForSaveDoes)
{
    addNote("a.md", "before");
    loadedModel();
    setMode(path("a.md"), 0444);
    // Lasts to the end of the test; the later setMode calls still work, because the owner of a
    // file may change its mode without being allowed to write it.
    WithoutPermissionOverride restricted;
    type("one");
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: Permission denied"));

    // Clearing the message lets a repeat be told apart from the old one still standing.
    model->setErrorMessage(QString()); // the message was seen
    type("one two");
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(model->errorMessage(), QString()) << "the same failure again";
    EXPECT_TRUE(model->hasUnsavableEdits());

    EXPECT_FALSE(model->saveSelectedNoteNow());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: Permission denied"))
        << "a save the user asked for says why it failed";

    // Once saving works again, a new failure is a new message.
    model->setErrorMessage(QString());
    setMode(path("a.md"), 0644);
    type("one two three");
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(read(path("a.md")), QByteArray("one two three"));
    // Same cause and same wording as before, but a save succeeded in between, so this failure is
    // reported again.
    setMode(path("a.md"), 0444);
    type("one two three four");
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: Permission denied"));
}

// ---- Names of copies ----------------------------------------------------------------------------

TEST(NoteConflictCopy, ANameTooLongForTheCopyIsCutByWholeCharacters)
{
    QTemporaryDir temporary;
    const struct {
        const char* what;
        // With ".md" these names take 253, 253, 252 and 251 bytes, all within 255. Adding the 11
        // bytes of " (conflict)" takes each one over, so every base has to be cut.
        QString base;
    } names[] = {
        {"ASCII", QString(250, u'x')},
        {"two-byte letters", QString(125, u'\u00E9')},
        {"three-byte letters", QString(83, u'\u8A9E')},
        {"letters beyond the basic plane", QStringLiteral("\U0001F58B").repeated(62)},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.what);
        const QString note = temporary.path() + u'/' + name.base + QStringLiteral(".md");
        ASSERT_LE(QFile::encodeName(NotePaths::fileName(note)).size(), NAME_MAX);
        // The second round finds the first copy's name taken, and its longer ending leaves less
        // room: 239 bytes for the base instead of 241. For two-byte letters that is at most 119
        // instead of 120, as neither limit is even.
        for (int copyNumber = 1; copyNumber <= 2; ++copyNumber) {
            const Result<QString> copy = writeConflictCopy(note, QStringLiteral("text"));
            ASSERT_TRUE(copy) << qPrintable(copy.error().description);
            const QString fileName = NotePaths::fileName(*copy);
            EXPECT_LE(QFile::encodeName(fileName).size(), NAME_MAX);
            EXPECT_TRUE(fileName.endsWith(copyNumber == 1 ? QStringLiteral(" (conflict).md")
                                                          : QStringLiteral(" (conflict 2).md")))
                << qPrintable(fileName);
            EXPECT_TRUE(name.base.startsWith(fileName.section(QStringLiteral(" (conflict"), 0, 0)))
                << "a prefix of whole characters";
            // Half a surrogate pair would still pass the prefix check, which compares UTF-16
            // units. It has no valid UTF-8 form, though, so the name listed from disk would not
            // match.
            EXPECT_TRUE(QDir(temporary.path()).entryList(QDir::Files).contains(fileName))
                << "the name on disk decodes back to the same text";
        }
    }
}

}

}
