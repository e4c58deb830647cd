/*
 * Drives a NotesWorkspaceModel over real files in a temporary folder and compares three things
 * after each step: what the model reports, what is on disk and what the settings store holds. The
 * fixtures build on one another: the saving fixture starts with a.md open and b.md beside it, and
 * the activation, conflict and long-note fixtures inherit that start. Most tests type into the
 * document or change a file behind the model's back, then save, refresh, quit or switch notes. The
 * rule running through them is that unsaved edits and another program's changes must both survive.
 * Steps are order-sensitive, because a save is judged against the file as it was when the note was
 * read.
 */
#include "workspace_fixture.h"

#include "support/eventually.h"

#include "notes/workspace/note_file_conflict_error.h"
#include "platform/bookmark.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <functional>

#include <sys/stat.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

// The complete text a refused save leaves in errorMessage(): the prefix of the failed operation,
// then the conflict's own description. A refresh after activation reports the description without
// the prefix, so that test does not compare with this constant.
const QString kConflictSave =
    QStringLiteral("Unable to save the note: The note changed outside Quillmere. Reload it before saving to avoid losing those changes.");

// ---- Folder and lifecycle -------------------------------------------------------

class NotesWorkspaceLifecycle : public WorkspaceFixture { };

TEST_F(NotesWorkspaceLifecycle, FirstStartCreatesTheDefaultFolderAndOpensNothing)
{
    makeModel();
    EXPECT_EQ(model->rootURL(), folder);
    EXPECT_FALSE(exists(folder)) << "construction does not touch the folder";
    EXPECT_FALSE(model->hasLoadedWorkspace());
    // Loading is the step that creates the default folder. A folder the user chose is not created
    // this way, as the tests of an absent chosen folder below show.
    model->loadWorkspace();
    EXPECT_TRUE(model->hasLoadedWorkspace());
    EXPECT_EQ(FileInfo::kind(folder), FileInfo::Kind::folder);
    EXPECT_TRUE(model->notes().isEmpty());
    EXPECT_FALSE(model->hasSelectedNote());
    EXPECT_EQ(model->errorMessage(), QString());
}

TEST_F(NotesWorkspaceLifecycle, TheRealDefaultFolderIsInDocuments)
{
    // The function is static and no model is made here, so the real Documents folder is read as a
    // name and not touched.
    EXPECT_TRUE(NotesWorkspaceModel::defaultNotesFolder().endsWith(QStringLiteral("/Documents/Quillmere/Notes")));
    EXPECT_TRUE(NotesWorkspaceModel::defaultNotesFolder().startsWith(QString::fromLocal8Bit(qgetenv("HOME"))));
}

// An unmounted drive or a share not up yet at start: the choice stays, the
// load says what is wrong, and no note goes to the default folder instead.
TEST_F(NotesWorkspaceLifecycle, AChosenFolderMissingAtStartStaysChosenAndIsReported)
{
    const QString chosen = temporary.path() + "/Unmounted/Notes";
    // The bookmark is made while neither the folder nor its parent exists, and the model still has
    // to resolve it to the same path. An absent folder is thus told apart from a setting that
    // cannot be read, which falls back to the default.
    settings.store().setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(chosen));
    loadedModel();
    EXPECT_EQ(model->rootURL(), chosen);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to load the notes folder: No such file or directory"));
    // The setting has to outlive the failed load, or the next start would have no way back to the
    // chosen folder. The two checks after it make sure that no empty folder was created in either
    // place, which would look like a workspace without notes.
    EXPECT_TRUE(settings.store().contains(NotesWorkspaceModel::folderBookmarkKey));
    EXPECT_FALSE(exists(chosen));
    EXPECT_FALSE(exists(folder));

    // The next start, with the drive back, finds the notes there.
    makeFolder(chosen);
    write(chosen + "/found.md", "here");
    loadedModel();
    EXPECT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(model->selectedNoteURL(), chosen + "/found.md");
}

TEST_F(NotesWorkspaceLifecycle, AnUnreadableFolderSettingFallsBackToTheDefault)
{
    // Bytes that do not resolve can never name a folder again, so the setting is removed and the
    // default taken. The error is set during construction already, before any load.
    settings.store().setValue(NotesWorkspaceModel::folderBookmarkKey, QByteArray("not a bookmark"));
    makeModel();
    EXPECT_EQ(model->rootURL(), folder);
    EXPECT_FALSE(settings.store().contains(NotesWorkspaceModel::folderBookmarkKey));
    EXPECT_TRUE(model->errorMessage().startsWith(QStringLiteral("Unable to restore the saved Notes folder: ")));
    EXPECT_FALSE(model->hasSecurityScopedAccess());
}

TEST_F(NotesWorkspaceLifecycle, AChosenFolderMissingAtLoadIsReportedAndNotRecreated)
{
    const QString chosen = temporary.path() + "/Chosen";
    makeFolder(chosen);
    settings.store().setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(chosen));
    makeModel();
    EXPECT_EQ(model->rootURL(), chosen);
    EXPECT_TRUE(model->hasSecurityScopedAccess());
    // The folder is there when the model is made and access is taken, and goes away before the
    // load. This covers the gap between the two steps, where the check at construction no longer
    // helps.
    QDir(chosen).removeRecursively();
    model->loadWorkspace();
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to load the notes folder: No such file or directory"));
    EXPECT_FALSE(exists(chosen));
    // A failed load still counts as loaded. The flag tells that a load was attempted, not that it
    // found a folder.
    EXPECT_TRUE(model->hasLoadedWorkspace());
}

TEST_F(NotesWorkspaceLifecycle, AFileWhereTheFolderShouldBeIsReported)
{
    // A plain file at the folder's path gives the same message as no folder at all. Its content is
    // compared afterwards because creating the default folder must not replace it.
    write(folder, "not a folder");
    loadedModel();
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to load the notes folder: No such file or directory"));
    EXPECT_EQ(read(folder), QByteArray("not a folder"));
}

TEST_F(NotesWorkspaceLifecycle, LoadOpensTheFirstNoteInTreeOrderAndReloadKeepsTheOpenNote)
{
    addNote("b.md", "bee");
    addNote("a/z.md", "zed");
    loadedModel();
    // In the tree a/z.md stands before b.md, although b.md was added first and lies at the top
    // level.
    EXPECT_EQ(model->selectedNoteURL(), path("a/z.md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("zed"));

    ASSERT_TRUE(model->openNote(path("b.md")));
    type("bee!");
    // A second load on the same model saves first, then lists, then keeps the selection if that
    // note still exists. Once b.md is gone it falls back to the first note in the tree, as on a
    // first load.
    model->loadWorkspace();
    EXPECT_EQ(read(path("b.md")), QByteArray("bee!")) << "the open note is saved first";
    EXPECT_EQ(model->selectedNoteURL(), path("b.md"));

    QFile::remove(path("b.md"));
    model->loadWorkspace();
    EXPECT_EQ(model->selectedNoteURL(), path("a/z.md"));
}

// Observers hear of an operation once, when all of it is done.
TEST_F(NotesWorkspaceLifecycle, EachOperationPublishesOnceWhenItIsDone)
{
    addNote("a.md");
    addNote("b.md");
    // Both assignments point at the one heading. gone.md has no file, so a finished reload must
    // have dropped its assignment, and the order starts out reversed to show that it comes from
    // this file.
    writeOrganizationFile(R"({"headings":[{"id":"6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E","title":"Work"}],)"
                          R"("noteAssignments":{"a.md":"6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E","gone.md":)"
                          R"("6F0C4C2A-9B1E-4F1A-8D3C-2B5E7A9C1D0E"},"noteOrder":["b.md","a.md"]})");
    loadedModel();
    ASSERT_EQ(model->errorMessage(), QString());
    QMap<QString, int> published;
    QStringList unfinished;
    // Asked inside every signal handler whether the whole operation is visible in the model yet.
    // It has to be set before the first signal arrives, since calling an empty std::function
    // throws.
    std::function<bool()> finished;
    // Context object of the connections. Declared after the locals the handlers capture, it is
    // destroyed before them and disconnects the handlers, while the model lives on in the fixture.
    QObject listening;
    const auto listen = [&](auto signal, const char* name) {
        // The name is captured by value because the parameter is gone once listen returns, long
        // before a signal fires. The other captures refer to locals of the test body.
        QObject::connect(model.get(), signal, &listening, [&, name] {
            ++published[QString::fromUtf8(name)];
            if (!finished())
                unfinished.append(QString::fromUtf8(name));
        });
    };
    listen(&NotesWorkspaceModel::notesChanged, "notes");
    listen(&NotesWorkspaceModel::headingsChanged, "headings");
    listen(&NotesWorkspaceModel::noteAssignmentsChanged, "assignments");
    listen(&NotesWorkspaceModel::noteOrderChanged, "order");
    listen(&NotesWorkspaceModel::selectedNoteURLChanged, "selection");

    addNote("c.md");
    finished = [&] {
        return flattenNoteURLs(model->notes()).contains(path("c.md")) && model->noteOrder().contains(path("c.md"))
            && !model->noteAssignments().contains(path("gone.md"));
    };
    ASSERT_TRUE(model->reloadNoteList());
    // The maps are compared whole, so a signal that should have stayed silent fails the test as
    // well: headings and selection do not change when a note is added.
    EXPECT_EQ(published, (QMap<QString, int>{{"notes", 1}, {"assignments", 1}, {"order", 1}}));
    EXPECT_EQ(unfinished, QStringList());

    ASSERT_TRUE(model->openNote(path("a.md")));
    // Cleared after opening a.md, so that the selection signal of that opening is not counted for
    // the rename. The list of unfinished signals is not cleared, because the first condition still
    // holds while a.md opens.
    published.clear();
    finished = [&] {
        return flattenNoteURLs(model->notes()).contains(path("z.md")) && model->noteOrder().contains(path("z.md"))
            && model->noteAssignments().contains(path("z.md")) && model->selectedNoteURL() == path("z.md");
    };
    // The new name is given without its extension. The assignment, the place in the order and the
    // selection all follow the note from a.md to z.md, and each handler must already see all of
    // them moved.
    model->renameNote(path("a.md"), QStringLiteral("z"));
    ASSERT_EQ(model->errorMessage(), QString());
    EXPECT_EQ(published, (QMap<QString, int>{{"notes", 1}, {"assignments", 1}, {"order", 1}, {"selection", 1}}));
    EXPECT_EQ(unfinished, QStringList());
}

TEST_F(NotesWorkspaceLifecycle, ChangingTheFolderSavesReloadsAndMovesTheAccess)
{
    addNote("old.md", "old");
    loadedModel();
    type("old, edited");
    const QString other = temporary.path() + "/Other";
    makeFolder(other);
    write(other + "/new.md", "new");

    // A folder that does not exist is refused through the returned result, and the old root stays
    // in place.
    const Result<> missing = model->changeNotesFolder(temporary.path() + "/missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().description, QStringLiteral("No such file or directory"));
    EXPECT_EQ(model->rootURL(), folder);

    // The trailing "/." must be cleaned away: the root and the note paths are compared with the
    // plain path, and an uncleaned root would give paths that match nothing.
    EXPECT_TRUE(model->changeNotesFolder(other + "/."));
    EXPECT_EQ(read(path("old.md")), QByteArray("old, edited"));
    EXPECT_EQ(model->rootURL(), other);
    EXPECT_EQ(model->selectedNoteURL(), other + "/new.md");
    EXPECT_EQ(model->document().text(), QStringLiteral("new"));
    EXPECT_EQ(Bookmark::resolve(settings.store().value(NotesWorkspaceModel::folderBookmarkKey).toByteArray()), other);
    // The content index belongs to one folder. An entry left over from the old root would keep a
    // note of another workspace searchable.
    EXPECT_FALSE(model->contentIndex().contains(path("old.md")));

    // Going back to the default removes the setting instead of storing a bookmark of the default
    // folder, so the next start finds no choice at all.
    EXPECT_TRUE(model->resetNotesFolderToDefault());
    EXPECT_FALSE(settings.store().contains(NotesWorkspaceModel::folderBookmarkKey));
    EXPECT_EQ(model->selectedNoteURL(), path("old.md"));
}

TEST_F(NotesWorkspaceLifecycle, AFolderChangeIsRefusedWhileTheOpenNoteCannotBeSaved)
{
    addNote("n.md", "mine");
    loadedModel();
    type("my edits");
    // Written after the note was read, so the save that a folder change begins with must fail. The
    // target folder exists, which leaves the unsaved note as the sole reason for the refusal.
    writeExternally(path("n.md"), "theirs");
    const QString other = temporary.path() + "/Other";
    makeFolder(other);

    const Result<> changed = model->changeNotesFolder(other);
    ASSERT_FALSE(changed);
    // The code names the refusal, while the description is the text of the save that failed, so
    // the user learns why the note could not be saved.
    EXPECT_TRUE(changed.error().is(NotesWorkspaceModel::errorDomain, NotesWorkspaceModel::currentNoteNotSaved));
    EXPECT_EQ(changed.error().description, kConflictSave);
    EXPECT_EQ(model->rootURL(), folder);
    EXPECT_EQ(model->document().text(), QStringLiteral("my edits"));
}

// ---- Opening and saving ------------------------------------------------------------

class NotesWorkspaceSaving : public WorkspaceFixture {
protected:
    // The files must exist before the load, which then opens a.md as the first note. A failed
    // assertion here makes GoogleTest skip the test body, so the tests can rely on that start.
    void SetUp() override
    {
        addNote("a.md", "alpha");
        addNote("b.md", "beta");
        loadedModel();
        ASSERT_EQ(model->selectedNoteURL(), path("a.md"));
    }
};

TEST_F(NotesWorkspaceSaving, OpeningReplacesTheDocumentAndRecordsTheFile)
{
    const int revision = model->document().revision();
    ASSERT_TRUE(model->openNote(path("b.md")));
    // Opening replaces the text in a single revision step. Whoever follows the revision sees one
    // change, with no empty document in between.
    EXPECT_EQ(model->document().revision(), revision + 1);
    EXPECT_EQ(model->document().text(), QStringLiteral("beta"));
    EXPECT_EQ(model->lastSavedContent(), QStringLiteral("beta"));
    EXPECT_EQ(model->selectedNoteModificationDate(), FileInfo::modificationTime(path("b.md")).toOptional());
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(model->contentIndex().contains(path("b.md")));
}

TEST_F(NotesWorkspaceSaving, AutosaveWritesTheLastEditAfterTheDelay)
{
    // Counts changes of the flag, not edits. Three edits raise it once and the autosave lowers it
    // once, which gives 2.
    QSignalSpy flag(model.get(), &NotesWorkspaceModel::hasUnsavedChangesChanged);
    type("a");
    type("al");
    type("alp");
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha")) << "nothing is written before the delay";
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(read(path("a.md")), QByteArray("alp"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(flag.count(), 2) << "one change to unsaved, one back";
}

// Edits at their place, at the start, in the middle and at the end of a CR LF
// note: the autosave writes exactly the text typed, and a search through the
// content index finds what was typed once it is on disk.
TEST_F(NotesWorkspaceSaving, AutosaveWritesWhatWasTypedAndTheSearchFindsIt)
{
    // Positions count CR and LF as one each. After the first edit "zebra first line" is 16 long,
    // so 16 is just before its line end. After the second, 16 + 2 + 5 + 2 = 25 is where "second
    // line" begins and 25 + 11 = 36 is its end, so removing 2 there takes the final CR LF.
    addNote("c.md", "first line\r\nsecond line\r\n");
    ASSERT_TRUE(model->openNote(path("c.md")));
    struct Edit {
        qsizetype position;
        qsizetype removed;
        const char16_t* inserted;
        QByteArray onDisk;
        QString word;
    };
    const Edit edits[] = {
        {0, 0, u"zebra ", "zebra first line\r\nsecond line\r\n", QStringLiteral("ZEBRA")},
        {16, 0, u"\r\nokapi", "zebra first line\r\nokapi\r\nsecond line\r\n", QStringLiteral("okapi")},
        {36, 2, u" quokka", "zebra first line\r\nokapi\r\nsecond line quokka", QStringLiteral("Quokka")},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.onDisk.constData());
        // The edit goes straight to the document, so the test asks for the autosave itself.
        model->document().applyUserEdit(edit.position, edit.removed, edit.inserted, NoteDocument::EditSource::editor);
        model->scheduleAutosave();
        ASSERT_TRUE(waitForAutosave());
        EXPECT_EQ(read(path("c.md")), edit.onDisk);
        EXPECT_EQ(model->lastSavedContent(), QString::fromUtf8(edit.onDisk));
        // The words differ in case from what was typed, so a match also shows that the search
        // ignores case. a.md is searched too and contains none of them.
        EXPECT_EQ(model->contentIndex().search(edit.word, {path("a.md"), path("c.md")}).matchingPaths,
                  QSet<QString>{path("c.md")});
    }
}

TEST_F(NotesWorkspaceSaving, SwitchingNotesSavesAtOnceAndCancelsTheAutosave)
{
    type("alpha 2");
    // The caller saves before it switches. openNote does not do so by itself, as
    // AnAutosaveForAnotherNoteDoesNothing shows.
    ASSERT_TRUE(model->saveSelectedNoteNow());
    EXPECT_FALSE(model->hasPendingAutosave());
    ASSERT_TRUE(model->openNote(path("b.md")));
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha 2"));
}

TEST_F(NotesWorkspaceSaving, TextEqualToTheSavedTextIsNotWritten)
{
    const auto date = FileInfo::modificationTime(path("a.md"));
    type("alphabet");
    type("alpha");
    // The flag stays up although the text is back to what is on disk. The comparison with the
    // saved text is made when saving, which then lowers the flag without writing.
    EXPECT_TRUE(model->hasUnsavedChanges());
    ASSERT_TRUE(model->saveSelectedNoteNow());
    EXPECT_FALSE(model->hasUnsavedChanges());
    // An unchanged date is the proof that nothing was written. Rewriting the same bytes would move
    // it, and other programs would take the note for changed.
    EXPECT_EQ(FileInfo::modificationTime(path("a.md")).toOptional(), date.toOptional());
}

TEST_F(NotesWorkspaceSaving, AFileChangedElsewhereIsNeverOverwritten)
{
    writeExternally(path("a.md"), "their text");
    type("my text");
    // A true result says that the wait for the autosave is over, not that the save succeeded: this
    // one is refused.
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(model->errorMessage(), kConflictSave);
    EXPECT_EQ(read(path("a.md")), QByteArray("their text"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(model->document().text(), QStringLiteral("my text"));
    EXPECT_FALSE(model->saveSelectedNoteNow()) << "every save fails until the note is read again";
}

TEST_F(NotesWorkspaceSaving, ARemovedFileFailsToSaveAndKeepsTheEdits)
{
    QFile::remove(path("a.md"));
    type("still here");
    // A save must not create the file anew, since that would bring back a note somebody removed on
    // purpose. The edits stay in memory and are still marked unsaved.
    EXPECT_FALSE(model->saveSelectedNoteNow());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: No such file or directory"));
    EXPECT_FALSE(exists(path("a.md")));
    EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(NotesWorkspaceSaving, AFullDiskLosesNeitherTheFileNorTheEdits)
{
    // 200000 bytes against a limit of 4096, so the write breaks off partway. The old five bytes
    // must still be whole afterwards, which a save that first emptied the file could not offer.
    const QString text(200000, u'x');
    type(text);
    // Starts as true so that the check below passes only if the save really returned false. The
    // limit ends with the inner block, before anything else needs to write.
    bool saved = true;
    {
        FileSizeLimit full(4096);
        saved = model->saveSelectedNoteNow();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to save the note: File too large"));
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    // Once there is room again the same edits go through.
    EXPECT_TRUE(model->saveSelectedNoteNow());
    EXPECT_EQ(read(path("a.md")), text.toUtf8());
}

TEST_F(NotesWorkspaceSaving, NotesAreWrittenAsUtf8WithoutAMarkAndKeepTheirLineEndings)
{
    // A byte order mark and ten UTF-16 units, hence 20 bytes. The units are taken in the machine's
    // own byte order, which matches the little-endian mark on a little-endian machine.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char*>(u"one\r\ntwo\r\n"), 20);
    addNote("wide.md", utf16);
    ASSERT_TRUE(model->openNote(path("wide.md")));
    EXPECT_EQ(model->document().text(), QStringLiteral("one\r\ntwo\r\n"));
    ASSERT_TRUE(model->saveSelectedNoteNow());
    EXPECT_EQ(read(path("wide.md")), utf16) << "an unchanged note is not rewritten";

    // The first real edit converts the file: the mark and the UTF-16 go, the CR LF pairs stay. Up
    // to then the bytes on disk are left as they were.
    type(model->document().text() + "three\r\n");
    ASSERT_TRUE(model->saveSelectedNoteNow());
    EXPECT_EQ(read(path("wide.md")), QByteArray("one\r\ntwo\r\nthree\r\n"));
}

TEST_F(NotesWorkspaceSaving, ANoteThatCannotBeReadLeavesThePreviousNoteOpen)
{
    // A UTF-8 byte order mark followed by bytes that are not valid UTF-8: C9 must be followed by a
    // continuation byte, and "t" is none. The mark settles the encoding, so the note is refused
    // rather than shown with wrong characters.
    addNote("marked.md", "\xEF\xBB\xBF\xC9t\xE9");
    EXPECT_FALSE(model->openNote(path("marked.md")));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The note uses an unsupported text encoding."));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));

    ::chmod(QFile::encodeName(path("b.md")).constData(), 0);
    bool opened = true;
    {
        // Mode 0 does not stop a process running as root, so the opening is done inside this
        // guard. It covers just the one call.
        WithoutPermissionOverride restricted;
        opened = model->openNote(path("b.md"));
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to open the note: Permission denied"));
    EXPECT_EQ(model->document().text(), QStringLiteral("alpha"));

    // Each failure here must leave a.md selected, so the file is read and checked before the
    // current document is given up.
    EXPECT_FALSE(model->openNote(path("none.md")));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to open the note: No such file or directory"));

    // A pipe with a note's name would block the read for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.md")).constData(), 0600), 0);
    EXPECT_FALSE(model->openNote(path("pipe.md")));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to open the note: The item is not a regular file."));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
}

// A pipe named like a note, left by another program: the scan, a search over
// it and a rescan go on as if it were not there.
TEST_F(NotesWorkspaceSaving, APipeNamedLikeANoteBlocksNeitherScanNorSearch)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("x.md")).constData(), 0600), 0);
    model->loadWorkspace();
    EXPECT_EQ(model->errorMessage(), QString());
    // The listing leaves the pipe out without an error, as it does with anything that is not a
    // note.
    EXPECT_EQ(flattenNoteURLs(model->notes()), (QStringList{path("a.md"), path("b.md")}));

    // The pipe's path is handed to the search directly, as if it had been listed before it was
    // replaced. The search notes the error and still goes on to find b.md.
    const NoteContentIndex::SearchResult found
        = model->contentIndex().search(QStringLiteral("beta"), {path("x.md"), path("a.md"), path("b.md")});
    EXPECT_EQ(found.matchingPaths, QSet<QString>{path("b.md")});
    EXPECT_TRUE(found.firstError.endsWith(QStringLiteral("The item is not a regular file."))) << found.firstError.toStdString();
}

TEST_F(NotesWorkspaceSaving, ClearingTheSelectionDropsThePendingAutosave)
{
    type("never written");
    // Clearing discards the edits without saving them. The wait further down gives a leftover
    // autosave the time to fire and write to a.md.
    model->clearSelection();
    EXPECT_EQ(model->document().text(), QString());
    EXPECT_EQ(model->document().statistics().statistics().words, 0);
    EXPECT_FALSE(model->hasUnsavedChanges());
    ASSERT_TRUE(waitForAutosave());
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha"));
}

TEST_F(NotesWorkspaceSaving, AnAutosaveForAnotherNoteDoesNothing)
{
    type("for a");
    ASSERT_TRUE(model->openNote(path("b.md"))); // without saving a first
    ASSERT_TRUE(waitForAutosave());
    // Opening b.md gave up the unsaved text of a.md. The autosave scheduled for a.md must write
    // neither that text to b.md nor b.md's text to a.md.
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha"));
    EXPECT_EQ(read(path("b.md")), QByteArray("beta"));
}

// ---- After activation -------------------------------------------------------------

class NotesWorkspaceActivation : public NotesWorkspaceSaving { };

TEST_F(NotesWorkspaceActivation, DoesNothingBeforeTheFolderIsLoaded)
{
    // Replaces the model that SetUp loaded with one that has not loaded yet. Before the first load
    // a refresh must not list the folder, or notes would appear ahead of the load.
    makeModel();
    addNote("c.md");
    model->refreshAfterActivation();
    EXPECT_TRUE(model->notes().isEmpty());
}

TEST_F(NotesWorkspaceActivation, ReloadsAChangedNoteWithoutEditsAndPicksUpNewNotes)
{
    writeExternally(path("a.md"), "alpha from elsewhere");
    addNote("c.md");
    model->refreshAfterActivation();
    EXPECT_EQ(model->document().text(), QStringLiteral("alpha from elsewhere"));
    EXPECT_EQ(model->errorMessage(), QString());
    // A note not known before goes to the end of the order, and the refresh writes that order to
    // the organisation file at once.
    EXPECT_EQ(model->noteOrder().last(), path("c.md"));
    EXPECT_TRUE(organizationFile().contains("c.md"));
}

TEST_F(NotesWorkspaceActivation, KeepsEditsOfAChangedNoteAndReportsTheConflict)
{
    type("mine");
    writeExternally(path("a.md"), "theirs");
    model->refreshAfterActivation();
    // The plain description, without the prefix of a failed save, because the refresh compares the
    // file and does not try to save.
    EXPECT_EQ(model->errorMessage(), NoteFileConflict::description(NoteFileConflictError::modifiedExternally));
    EXPECT_EQ(model->document().text(), QStringLiteral("mine"));
    // The autosave is cancelled with the conflict known, as it could do nothing but fail.
    EXPECT_FALSE(model->hasPendingAutosave());
    EXPECT_EQ(read(path("a.md")), QByteArray("theirs"));
}

TEST_F(NotesWorkspaceActivation, ARemovedNoteIsReplacedOrItsEditsKept)
{
    QFile::remove(path("a.md"));
    model->refreshAfterActivation();
    // Without unsaved edits there is nothing to lose, so the next note is opened and no error is
    // needed. With edits, in the second half, the selection stays on the removed path to keep the
    // text reachable.
    EXPECT_EQ(model->selectedNoteURL(), path("b.md"));

    type("beta edits");
    QFile::remove(path("b.md"));
    model->refreshAfterActivation();
    EXPECT_EQ(model->errorMessage(),
              QStringLiteral("The selected note was removed outside Quillmere. Your unsaved edits were kept."));
    EXPECT_EQ(model->selectedNoteURL(), path("b.md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("beta edits"));
}

TEST_F(NotesWorkspaceActivation, AnUnreadableSubfolderKeepsItsNotesOrganisation)
{
    addNote("Locked/c.md");
    ASSERT_TRUE(model->reloadNoteList());
    const QByteArray before = organizationFile();
    // The slash is stored escaped, as "\/", in the JSON, so the search text needs a backslash in
    // front of it.
    ASSERT_TRUE(before.contains("Locked\\/c.md"));
    ::chmod(QFile::encodeName(path("Locked")).constData(), 0);
    {
        WithoutPermissionOverride restricted;
        model->refreshAfterActivation();
    }
    ::chmod(QFile::encodeName(path("Locked")).constData(), 0755);
    // A folder that cannot be listed is reported and not taken for an empty one. Otherwise c.md
    // would drop out of the order, and its place would be lost for good when the file is written.
    EXPECT_EQ(model->errorMessage(), QStringLiteral("Some notes could not be listed:\nLocked: Permission denied"));
    EXPECT_TRUE(model->noteOrder().contains(path("Locked/c.md")));
    EXPECT_EQ(organizationFile(), before);

    // The counterpart: the folder is readable again and c.md really is gone, so now its entry must
    // be dropped. This needs the permissions restored above, because a file cannot be removed from
    // a folder of mode 0.
    QFile::remove(path("Locked/c.md"));
    model->refreshAfterActivation();
    EXPECT_FALSE(model->noteOrder().contains(path("Locked/c.md")));
    EXPECT_FALSE(organizationFile().contains("c.md"));
}

// ---- Save conflicts keep both sides ------------------------------------------------

class NotesWorkspaceConflicts : public NotesWorkspaceSaving { };

TEST_F(NotesWorkspaceConflicts, QuittingWithConflictingEditsKeepsThemAsACopyBesideTheNote)
{
    type("my edits");
    writeExternally(path("a.md"), "their text");
    // Quitting is the last chance to keep the edits, and nobody can be asked any more. They go to
    // a new file, and a.md keeps the other program's text.
    model->applicationWillTerminate();
    EXPECT_EQ(read(path("a.md")), QByteArray("their text"));
    EXPECT_EQ(read(path("a (conflict).md")), QByteArray("my edits"));

    // A second time the name is taken.
    model->applicationWillTerminate();
    EXPECT_EQ(read(path("a (conflict 2).md")), QByteArray("my edits"));
}

TEST_F(NotesWorkspaceConflicts, QuittingWithEditsOfARemovedNoteKeepsThemToo)
{
    type("orphaned edits");
    QFile::remove(path("a.md"));
    // The copy's name is derived from the path of the note, so it works without the file. The note
    // itself is not brought back.
    model->applicationWillTerminate();
    EXPECT_EQ(read(path("a (conflict).md")), QByteArray("orphaned edits"));
    EXPECT_FALSE(exists(path("a.md")));
}

TEST_F(NotesWorkspaceConflicts, QuittingNormallyJustSaves)
{
    type("saved on quit");
    model->applicationWillTerminate();
    EXPECT_EQ(read(path("a.md")), QByteArray("saved on quit"));
    EXPECT_FALSE(exists(path("a (conflict).md")));
}

TEST_F(NotesWorkspaceConflicts, AConflictIsEditsTheFileChangedOrVanishedUnder)
{
    EXPECT_FALSE(model->hasSaveConflict()) << "no edits";
    writeExternally(path("a.md"), "their text");
    EXPECT_FALSE(model->hasSaveConflict()) << "a changed file without edits just reloads";
    // Reads the changed file and records its new date. Without this the edits below would be in
    // conflict from the start.
    model->refreshAfterActivation();

    type("my edits");
    EXPECT_FALSE(model->hasSaveConflict()) << "edits of an unchanged file save";
    writeExternally(path("a.md"), "their text again");
    // Nothing is called on the model between the change and the question, so the answer has to
    // come from looking at the file each time. A cached answer would miss both this change and the
    // removal after it.
    EXPECT_TRUE(model->hasSaveConflict());
    QFile::remove(path("a.md"));
    EXPECT_TRUE(model->hasSaveConflict());

    model->clearSelection();
    EXPECT_FALSE(model->hasSaveConflict()) << "nothing open";
}

TEST_F(NotesWorkspaceConflicts, ResolvingKeepsTheEditsAsACopyAndReloadsTheNote)
{
    type("my edits");
    writeExternally(path("a.md"), "their text");
    EXPECT_FALSE(model->saveSelectedNoteNow());

    // Writes the copy first and reloads afterwards, so the edits are on disk before the document
    // gives them up. The reload records the file's new date, which is why the save at the end goes
    // through.
    ASSERT_TRUE(model->keepEditsAsConflictCopyAndReload());
    EXPECT_EQ(read(path("a (conflict).md")), QByteArray("my edits"));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("their text"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_TRUE(flattenNoteURLs(model->notes()).contains(path("a (conflict).md")));

    type("their text, continued");
    EXPECT_TRUE(model->saveSelectedNoteNow()) << "saving works again";
}

TEST_F(NotesWorkspaceConflicts, ResolvingAfterTheNoteWasRemovedOpensTheCopy)
{
    type("my edits");
    QFile::remove(path("a.md"));
    ASSERT_TRUE(model->keepEditsAsConflictCopyAndReload());
    // With no note left to reload, the copy is opened instead, and the user goes on with the same
    // text.
    EXPECT_EQ(model->selectedNoteURL(), path("a (conflict).md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("my edits"));
}

}

namespace {

// ---- Long notes, read on a worker -------------------------------------------------

// Here notes of 16 bytes and more are read aside; "alpha" and "beta" still open at once.
class NotesWorkspaceReadingAside : public NotesWorkspaceSaving {
protected:
    void SetUp() override
    {
        // Must be set before the inherited SetUp, which makes the model. long.md comes after a.md
        // in the tree, so the short a.md is still the note that opens first.
        smallestNoteReadAside = 16;
        addNote("long.md", kLong);
        NotesWorkspaceSaving::SetUp();
    }
    // Until the read under way, if any, has ended and been heard.
    void waitForReads()
    {
        // The pool has to finish first: the result of a read reaches the model through the event
        // loop, and events handled too early would not include it yet.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // 45 bytes, well above the 16 at which a note is read on a worker. "alpha" has 5 and "beta" 4.
    static constexpr const char* kLong = "# Long\n\nA note long enough to be read aside.\n";
};

TEST_F(NotesWorkspaceReadingAside, ALongNoteOpensOnceReadAndItsFileIsCheckedAsAnyOpenedNote)
{
    ASSERT_EQ(model->selectedNoteURL(), path("a.md"));
    // True means that the opening has begun, not that the note is open. Until the result is
    // handled in the event loop, the old note stays selected and noteBeingOpened() names the new
    // one.
    ASSERT_TRUE(model->beginOpeningNote(path("long.md")));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md")) << "the open note stays until the long one is read";
    EXPECT_EQ(model->noteBeingOpened(), path("long.md"));

    ASSERT_EVENTUALLY_EQ(model->selectedNoteURL(), path("long.md"));
    EXPECT_EQ(model->noteBeingOpened(), QString());
    EXPECT_EQ(model->document().text(), QString::fromUtf8(kLong));
    EXPECT_EQ(model->lastSavedContent(), QString::fromUtf8(kLong));
    EXPECT_EQ(model->selectedNoteModificationDate(), FileInfo::modificationTime(path("long.md")).toOptional());
    EXPECT_FALSE(model->hasUnsavedChanges());

    // The date is the read bytes': another program's change after it is a conflict.
    writeExternally(path("long.md"), "their text");
    type("my edits");
    EXPECT_FALSE(model->saveSelectedNoteNow());
    EXPECT_EQ(model->errorMessage(), kConflictSave);
    EXPECT_EQ(read(path("long.md")), QByteArray("their text"));
}

TEST_F(NotesWorkspaceReadingAside, ALongNoteShowsBeforeItIsFoldedForTheSearchWhichFindsItOnceFolded)
{
    // Filled in at the moment of the signal. While it is empty it does not compare equal to false,
    // so the check also fails if the signal never came.
    std::optional<bool> indexedWhenShown;
    QObject::connect(model.get(), &NotesWorkspaceModel::selectedNoteURLChanged, model.get(), [&](const QString& url) {
        if (url == path("long.md"))
            indexedWhenShown = model->contentIndex().contains(path("long.md"));
    });
    ASSERT_TRUE(model->beginOpeningNote(path("long.md")));
    ASSERT_EVENTUALLY_EQ(model->selectedNoteURL(), path("long.md"));
    EXPECT_EQ(indexedWhenShown, false) << "the fold is left until the note is shown";
    ASSERT_EVENTUALLY(model->contentIndex().contains(path("long.md")));
    EXPECT_EQ(model->contentIndex().search(QStringLiteral("READ ASIDE"), {path("long.md")}).matchingPaths,
              QSet<QString>{path("long.md")});
}

TEST_F(NotesWorkspaceReadingAside, EditsTypedWhileALongNoteIsReadAreSavedBeforeItOpens)
{
    ASSERT_TRUE(model->beginOpeningNote(path("long.md")));
    type("alpha, and more typed meanwhile");
    // The open note is saved when the read ends, not when it begins. Saving at the beginning would
    // lose what is typed in between.
    ASSERT_EVENTUALLY_EQ(model->selectedNoteURL(), path("long.md"));
    EXPECT_EQ(read(path("a.md")), QByteArray("alpha, and more typed meanwhile"));
    EXPECT_EQ(model->document().text(), QString::fromUtf8(kLong));
}

TEST_F(NotesWorkspaceReadingAside, TheOpenNoteStaysWhenTheEditsTypedMeanwhileCannotBeSaved)
{
    ASSERT_TRUE(model->beginOpeningNote(path("long.md")));
    writeExternally(path("a.md"), "their text");
    type("my edits");
    // Nothing is going to change that could be waited for, so the test lets the read end and then
    // checks that the note stayed.
    waitForReads();
    EXPECT_EQ(model->noteBeingOpened(), QString());
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("my edits"));
    EXPECT_EQ(model->errorMessage(), kConflictSave);
}

TEST_F(NotesWorkspaceReadingAside, AnotherOpeningOrAClearedSelectionOvertakesTheRead)
{
    // The second case begins b.md, which is short enough to open at once, so the selection has
    // changed on return there too.
    const std::vector<std::pair<const char*, std::function<void()>>> overtakers{
        {"another note opened at once", [this] { model->openNote(path("b.md")); }},
        {"another note begun", [this] { model->beginOpeningNote(path("b.md")); }},
        {"the selection cleared", [this] { model->clearSelection(); }},
    };
    for (const auto& [name, overtake] : overtakers) {
        SCOPED_TRACE(name);
        // Puts every round back to the same start, since the round before leaves b.md open or
        // nothing at all.
        ASSERT_TRUE(model->openNote(path("a.md")));
        ASSERT_TRUE(model->beginOpeningNote(path("long.md")));
        const QString shown = model->selectedNoteURL();
        overtake();
        const QString overtaken = model->selectedNoteURL();
        EXPECT_NE(overtaken, shown);
        EXPECT_EQ(model->noteBeingOpened(), QString());
        waitForReads();
        // The read cannot be relied on to stop, so its late result has to be recognised as
        // outdated. If it were accepted, long.md would replace what the user chose after it.
        EXPECT_EQ(model->selectedNoteURL(), overtaken) << "the long note's read came to nothing";
    }
}

TEST_F(NotesWorkspaceReadingAside, ALongNoteThatCannotBeReadLeavesTheOpenNote)
{
    addNote("marked.md", "\xEF\xBB\xBF\xC9t\xE9 and more bytes to be long");
    // The 32 bytes are read aside, so the bad encoding is not known yet and the call returns true.
    // The failure is reported later through errorMessage(), with the same text as for a short
    // note.
    ASSERT_TRUE(model->beginOpeningNote(path("marked.md")));
    waitForReads();
    EXPECT_EQ(model->noteBeingOpened(), QString());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The note uses an unsupported text encoding."));
    EXPECT_EQ(model->selectedNoteURL(), path("a.md"));
    EXPECT_EQ(model->document().text(), QStringLiteral("alpha"));
}

TEST_F(NotesWorkspaceReadingAside, ALongFirstNoteIsReadAsideWhenTheFolderLoads)
{
    // With the short notes removed, long.md is the first in the tree. The load then returns with
    // nothing selected and the read under way, a state callers must be ready for.
    QFile::remove(path("a.md"));
    QFile::remove(path("b.md"));
    loadedModel();
    EXPECT_FALSE(model->hasSelectedNote());
    EXPECT_EQ(model->noteBeingOpened(), path("long.md"));
    ASSERT_EVENTUALLY_EQ(model->selectedNoteURL(), path("long.md"));
    EXPECT_EQ(model->document().text(), QString::fromUtf8(kLong));
}

class NotesWorkspaceApplicationEvents : public WorkspaceFixture { };

TEST_F(NotesWorkspaceApplicationEvents, QuitAndActivationReachTheModel)
{
    addNote("a.md", "alpha");
    NotesWorkspaceModel::Options options;
    options.defaultFolder = folder;
    // Made here with nothing but the folder set, so the other options keep their defaults. From
    // here on the model is reached through the application's signals, without calling its refresh
    // or its quit handling directly.
    model = std::make_unique<NotesWorkspaceModel>(settings.store(), options);
    model->loadWorkspace();

    writeExternally(path("a.md"), "changed elsewhere");
    // Losing the focus must not reload anything; becoming active does. The handlers run during the
    // emit, so the effect can be checked on the next line.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(model->document().text(), QStringLiteral("alpha"));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(model->document().text(), QStringLiteral("changed elsewhere"));

    type("typed before quitting");
    // aboutToQuit is a private signal of Qt and cannot be emitted from outside, so it is invoked
    // by name. The direct connection runs the handlers before the call returns, and the edit is on
    // disk without waiting for the autosave.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(read(path("a.md")), QByteArray("typed before quitting"));
}

}

}
