// Opening, closing and following notes in the notes window, driven through
// its tabs and buttons as the user would.
#include "note_view_fixture.h"
#include "../workspace/workspace_test_files.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/note_search.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/ui/note_tab_bar.h"
#include "notes/ui/note_tab_item.h"
#include "notes/ui/note_toolbar_row.h"
#include "notes/workspace/note_conflict_copy.h"
#include "notes/workspace/note_paths.h"
#include "platform/soft_line_break.h"
#include "state/pane_activity.h"
#include "support/eventually.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTextBlock>
#include <QThreadPool>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

#include <sys/stat.h>

namespace qm {

using NoteViewBehaviour = NoteViewFixture;

// A long note is read on a worker: the window shows the open note until the
// long one is read, keeps what is typed meanwhile, and a later click wins.
TEST(NoteViewReadingAside, ALongNoteOpensInItsTabOnceReadAndALaterChoiceWins)
{
    // The long note has 45 bytes, above the 16 given here, while short.md has five and stays below
    // it.
    NoteViewHarness window(16);
    window.addNote("a.md", "alpha");
    const QString longNote = window.addNote("long.md", "# Long\n\nA note long enough to be read aside.\n");
    window.addNote("short.md", "short");
    window.show();
    ASSERT_EQ(window.selectedName(), QStringLiteral("a.md"));

    window.view->openNote(longNote, false);
    EXPECT_EQ(window.selectedName(), QStringLiteral("a.md"));
    // The edit goes to a.md, which is still the open note. It has to be saved there when the long
    // note takes over, and not be lost or land in the long note.
    window.type("alpha, typed while the long note was read");
    ASSERT_EVENTUALLY_EQ(window.selectedName(), QStringLiteral("long.md"));
    EXPECT_EQ(TestFiles::read(window.path("a.md")), QByteArray("alpha, typed while the long note was read"));
    EXPECT_EQ(window.tabTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("long")}));
    NoteMarkdownPreview* preview = window.view->editorContent()->preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->textView()->toPlainText().contains(QStringLiteral("A note long enough")));

    // Three choices follow each other without a turn of the event loop between them, so the long
    // note is asked for and given up before it can be shown.
    window.view->openNote(window.path("a.md"), false);
    window.view->openNote(longNote, false);
    window.view->openNote(window.path("short.md"), false);
    // Waits for the workers and then delivers what they posted. Only after that does short.md
    // still being open prove that a late result is dropped.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.selectedName(), QStringLiteral("short.md"));
    EXPECT_EQ(window.model->document().text(), QStringLiteral("short"));
    EXPECT_EQ(window.model->noteBeingOpened(), QString());
}

namespace {

// Clicks the first checklist box the preview shows, as the user does.
void clickFirstBox(PreviewMarkdownTextView* text)
{
    // An index into the raw text is also a cursor position in the document. The preview must
    // contain an unticked box, U+2610, or there is no position to go to.
    QTextCursor box(text->document());
    box.setPosition(int(text->document()->toRawText().indexOf(QChar(0x2610))));
    const QRect at = text->cursorRect(box);
    // The cursor's rectangle is a thin line at the left edge of the box, so three pixels further
    // right the click falls on the box itself. The rectangle is in viewport coordinates, which is
    // why the viewport gets the click.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(at.left() + 3, at.center().y()));
}

}

TEST_F(NoteViewBehaviour, OpeningSavesTheOpenNoteFirstThenAddsATab)
{
    addNote(QStringLiteral("a.md"), "a");
    addNote(QStringLiteral("b.md"), "b");
    show();
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("a")}) << "the note open at start";
    type(QStringLiteral("edited a"));

    // The second argument asks for the focus. With false the note is opened and the old one saved,
    // but no focus request is left behind.
    view->openNote(path(QStringLiteral("b.md")), false);
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), QByteArray("edited a"));
    EXPECT_EQ(selectedName(), QStringLiteral("b.md"));
    EXPECT_EQ(tabTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(view->formatting().focusRequest()) << "a single click in the sidebar keeps the focus there";

    clickTab(QStringLiteral("a"));
    EXPECT_EQ(selectedName(), QStringLiteral("a.md"));
    EXPECT_EQ(view->formatting().focusRequest(), documentID(QStringLiteral("a.md"))) << "a tab focuses the editor";
    // Going back to a note that already has a tab selects that tab and adds none.
    EXPECT_EQ(tabTitles().size(), 2);
}

TEST_F(NoteViewBehaviour, OpeningTheOpenNoteOnlyAsksForFocus)
{
    addNote(QStringLiteral("a.md"));
    show();
    // Closing and reopening the note first makes sure that its tab comes from openNote and not
    // from the start of the window.
    view->closeTab(path(QStringLiteral("a.md")));
    view->openNote(path(QStringLiteral("a.md")), false);
    const QStringList before = view->openNoteURLs();
    type(QStringLiteral("unsaved"));

    // No switch takes place, so the save that comes with a switch does not happen either: the file
    // keeps "text" while the edit stays in memory.
    view->openNote(path(QStringLiteral("a.md")), true);
    EXPECT_EQ(view->openNoteURLs(), before);
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), QByteArray("text")) << "nothing saved";
    EXPECT_EQ(view->formatting().focusRequest(), documentID(QStringLiteral("a.md")));
}

TEST_F(NoteViewBehaviour, AFailedSwitchLeavesTabsAndSelectionAndShowsTheMessage)
{
    addNote(QStringLiteral("a.md"));
    // The length is given because the last byte is zero and would otherwise end the string. The
    // byte 0xff cannot occur in UTF-8, so reading the note fails.
    addNote(QStringLiteral("b.md"), QByteArray("\xff\xfe\x00", 3));
    show();
    view->openNote(path(QStringLiteral("b.md")), true);
    EXPECT_EQ(selectedName(), QStringLiteral("a.md"));
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("a")});
    // Focus was asked for with true, but a failed switch must not leave a request that a later
    // update would carry out.
    EXPECT_FALSE(view->formatting().focusRequest());
    // The alert comes from the event loop and not from within openNote, so it has to be waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests[0].title, QStringLiteral("Notes"));
    EXPECT_EQ(alerts.requests[0].message, QStringLiteral("The note uses an unsupported text encoding."));
    ASSERT_EQ(alerts.requests[0].buttons.size(), 1);
    EXPECT_EQ(alerts.requests[0].buttons[0].title, QStringLiteral("OK"));
    EXPECT_TRUE(model->errorMessage().isEmpty()) << "dismissing clears the message";
}

TEST_F(NoteViewBehaviour, ClosingATabOpensItsNeighbour)
{
    struct Case {
        const char* name;
        const char* selected;
        const char* closed;
        const char* selectedAfter;
        QStringList tabsAfter;
    };
    // The order is a, b, c. Closing the selected b leaves c on its right, which is opened; c has
    // nothing on its right, so b on its left is. Tabs are named by title and selected notes by
    // file name.
    const Case cases[] = {
        {"an unselected tab just goes", "a.md", "b", "a.md", {QStringLiteral("a"), QStringLiteral("c")}},
        {"the selected middle tab gives way to the right", "b.md", "b", "c.md", {QStringLiteral("a"), QStringLiteral("c")}},
        {"the selected last tab gives way to the left", "c.md", "c", "b.md", {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a window and notes of its own, so that the tabs closed in one do not
        // carry over to the next.
        NoteViewHarness fixture;
        fixture.openThree(QString::fromLatin1(c.selected));
        fixture.closeTab(QString::fromLatin1(c.closed));
        EXPECT_EQ(fixture.selectedName(), QString::fromLatin1(c.selectedAfter));
        EXPECT_EQ(fixture.tabTitles(), c.tabsAfter);
    }
}

TEST_F(NoteViewBehaviour, ClosingAnUnselectedTabSavesNothing)
{
    openThree(QStringLiteral("a.md"));
    type(QStringLiteral("unsaved"));
    closeTab(QStringLiteral("b"));
    // The selected note does not change, so there is no switch that would save it. The file is
    // read at once, before the pause after which typing is saved.
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), QByteArray("text of a.md"));
    EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(NoteViewBehaviour, ClosingTheOnlyTabSavesAndShowsTheEmptyState)
{
    addNote(QStringLiteral("a.md"));
    show();
    type(QStringLiteral("last words"));
    // With no neighbour to switch to, the note must be saved on the way to an empty selection, or
    // the edit would be lost.
    closeTab(QStringLiteral("a"));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), QByteArray("last words"));
    EXPECT_FALSE(model->hasSelectedNote());
    EXPECT_TRUE(tabTitles().isEmpty());
    EXPECT_TRUE(shows<QWidget>(QStringLiteral("Select a note or create a new one")));
}

TEST_F(NoteViewBehaviour, ATabStaysWhenItsNoteCannotBeSaved)
{
    openThree(QStringLiteral("b.md"));
    type(QStringLiteral("my edits"));
    // The file changes behind the open note, so saving the edits would overwrite the other text.
    // The save is refused, and the tab stays because closing it would drop the edits.
    TestFiles::writeExternally(path(QStringLiteral("b.md")), "their text");
    closeTab(QStringLiteral("b"));
    EXPECT_EQ(selectedName(), QStringLiteral("b.md"));
    EXPECT_EQ(tabTitles().size(), 3);

    model->setErrorMessage(QString());
    // Neither a nor c is selected, so both can close without a save. That leaves b alone, where
    // closing has no neighbour to go to and must still stop at the failed save.
    view->closeTab(path(QStringLiteral("a.md")));
    view->closeTab(path(QStringLiteral("c.md")));
    closeTab(QStringLiteral("b"));
    EXPECT_EQ(selectedName(), QStringLiteral("b.md")) << "the only tab neither";
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("b")});
}

TEST_F(NoteViewBehaviour, ASaveConflictOffersToKeepTheEditsAsACopy)
{
    addNote(QStringLiteral("a.md"), "original");
    addNote(QStringLiteral("b.md"));
    show();
    type(QStringLiteral("my edits"));
    TestFiles::writeExternally(path(QStringLiteral("a.md")), "their text");
    // Answers the coming alert with its second button, index 1. It is set before the switch so
    // that it is ready when the alert appears.
    alerts.answers = {1};
    view->openNote(path(QStringLiteral("b.md")), false);
    EXPECT_EQ(selectedName(), QStringLiteral("a.md")) << "the switch stops";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    const AlertRequest& alert = alerts.requests[0];
    EXPECT_EQ(alert.title, QStringLiteral("Notes"));
    ASSERT_EQ(alert.buttons.size(), 2);
    EXPECT_EQ(alert.buttons[0].title, QStringLiteral("OK"));
    EXPECT_EQ(alert.buttons[1].title, QStringLiteral("Keep My Edits as a Copy"));
    EXPECT_EQ(alert.defaultButton, 0) << "Return keeps to OK";
    // The copy takes the edits and the note is loaded again from disk. File and model now agree on
    // "their text" with nothing unsaved, which is what lets the next switch go through.
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), QByteArray("their text"));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a (conflict).md"))), QByteArray("my edits"));
    EXPECT_EQ(model->document().text(), QStringLiteral("their text"));
    EXPECT_FALSE(model->hasUnsavedChanges());

    view->openNote(path(QStringLiteral("b.md")), false);
    EXPECT_EQ(selectedName(), QStringLiteral("b.md")) << "switching works again";
}

TEST_F(NoteViewBehaviour, OKLeavesTheConflictAsItWas)
{
    addNote(QStringLiteral("a.md"), "original");
    show();
    type(QStringLiteral("my edits"));
    TestFiles::writeExternally(path(QStringLiteral("a.md")), "their text");
    EXPECT_FALSE(model->saveSelectedNoteNow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests[0].buttons.size(), 2);
    // OK only dismisses the message: the edits stay in memory, unsaved, and no copy is written.
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_FALSE(TestFiles::exists(path(QStringLiteral("a (conflict).md"))));

    // Other failures offer nothing more.
    model->keepEditsAsConflictCopyAndReload();
    // The conflict has been settled by now, so this message has no edits to rescue and gets the OK
    // button alone.
    model->setErrorMessage(QStringLiteral("Unable to refresh notes: Permission denied"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == 2; }));
    EXPECT_EQ(alerts.requests[1].buttons.size(), 1);
}

TEST_F(NoteViewBehaviour, ANoteThatCannotBeWrittenOffersTheCopyAndTypingOnDoesNotBringTheMessageBack)
{
    addNote(QStringLiteral("a.md"), "original");
    addNote(QStringLiteral("b.md"));
    show();
    ::chmod(QFile::encodeName(path(QStringLiteral("a.md"))).constData(), 0444);
    // A process with root rights can write despite mode 0444, so the permissions must really apply
    // to this one for the save to fail.
    WorkspaceTestFiles::WithoutPermissionOverride restricted;
    // No save is called for here: the autosave after the pause fails by itself and brings up the
    // alert.
    type(QStringLiteral("my"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests[0].message, QStringLiteral("Unable to save the note: Permission denied"));
    ASSERT_EQ(alerts.requests[0].buttons.size(), 2);
    EXPECT_EQ(alerts.requests[0].buttons[1].title, QStringLiteral("Keep My Edits as a Copy"));

    type(QStringLiteral("my edits"));
    // The second autosave has to have run and its events been handled before the count is taken,
    // or one alert would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->hasPendingAutosave(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.requests.size(), 1) << "the same failure is not shown at every pause";

    alerts.answers = {1};
    // Leaving the note is more than another pause in typing, so the same failure is shown again,
    // this time with the copy chosen as the answer.
    view->openNote(path(QStringLiteral("b.md")), false);
    EXPECT_EQ(selectedName(), QStringLiteral("a.md")) << "the switch stops";
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == 2; }));
    EXPECT_EQ(alerts.requests[1].buttons.size(), 2);
    // The copy holds the latest text, "my edits", not the "my" of the first failure. The note
    // itself was never written and loads again as "original".
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a (conflict).md"))), QByteArray("my edits"));
    EXPECT_EQ(model->document().text(), QStringLiteral("original"));
    view->openNote(path(QStringLiteral("b.md")), false);
    EXPECT_EQ(selectedName(), QStringLiteral("b.md")) << "switching works again";
}

TEST_F(NoteViewBehaviour, ACopyThatCannotGoBesideTheNoteIsNamedInTheNextMessage)
{
    addNote(QStringLiteral("a.md"), "original");
    show();
    type(QStringLiteral("my edits"));
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    {
        WorkspaceTestFiles::WithoutPermissionOverride restricted;
        // The first alert is for the failed save and is answered with the copy. No file can be
        // created in a folder of mode 0555, so the copy goes elsewhere and a second alert says
        // where.
        alerts.answers = {1};
        EXPECT_FALSE(model->saveSelectedNoteNow());
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == 2; }));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString copy = recoveredNotesFolder() + QStringLiteral("/a (conflict).md");
    EXPECT_EQ(TestFiles::read(copy), QByteArray("my edits"));
    EXPECT_TRUE(alerts.requests[1].message.contains(copy)) << qPrintable(alerts.requests[1].message);
    EXPECT_EQ(alerts.requests[1].buttons.size(), 1) << "nothing left to keep";
    // The copy was put in the recovered notes folder and not beside the note, so the test clears
    // that folder away itself.
    QDir(recoveredNotesFolder()).removeRecursively();
}

TEST_F(NoteViewBehaviour, TheSelectionChangeResetsTheEditorAndDropsVanishedTabs)
{
    openThree(QStringLiteral("a.md"));
    click(QStringLiteral("Edit"));
    // Leaves a formatting request waiting for a.md. It must be gone after the switch, or it would
    // outlive the note it was meant for.
    view->formatting().post(documentID(QStringLiteral("a.md")), NoteFormattingAction::of(NoteFormattingAction::Kind::bold));
    QFile::remove(path(QStringLiteral("b.md")));
    EXPECT_EQ(tabTitles().size(), 3) << "a vanished file keeps its tab until the selection changes";

    // Changing the selection is the moment at which the tabs are compared with the files, so b
    // goes now although it was deleted earlier.
    clickTab(QStringLiteral("c"));
    EXPECT_EQ(tabTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_FALSE(view->isEditing()) << "every newly selected note starts in the preview";
    EXPECT_TRUE(shows(QStringLiteral("Edit")));
    EXPECT_FALSE(view->formatting().request());
}

TEST_F(NoteViewBehaviour, ANoteTheModelSelectsGetsATab)
{
    addNote(QStringLiteral("a.md"));
    addNote(QStringLiteral("b.md"));
    show();
    // Goes past the view and opens the note in the model directly; the view has to follow the
    // model's selection and add the tab.
    model->openNote(path(QStringLiteral("b.md")));
    EXPECT_EQ(tabTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(tab(QStringLiteral("b"))->isSelected());
}

TEST_F(NoteViewBehaviour, TheFirstAppearanceLeavesOnlyTheOpenNotesTab)
{
    addNote(QStringLiteral("a.md"));
    addNote(QStringLiteral("b.md"));
    // Loading selects a.md and the next line b.md, so two tabs exist before the window was ever
    // shown.
    model->loadWorkspace();
    model->openNote(path(QStringLiteral("b.md")));
    ASSERT_EQ(view->openNoteURLs().size(), 2);
    view->show();
    EXPECT_EQ(view->openNoteURLs(), QStringList{path(QStringLiteral("b.md"))});
    // Hiding and showing again is not a first appearance, so the tab added in between must stay.
    view->hide();
    view->openNote(path(QStringLiteral("a.md")), false);
    view->show();
    EXPECT_EQ(view->openNoteURLs().size(), 2) << "only the first time";
}

TEST_F(NoteViewBehaviour, ClosingTheWindowSavesTheOpenNote)
{
    addNote(QStringLiteral("a.md"));
    show();
    type(QStringLiteral("last words"));
    // The file is read right after closing, without waiting for the autosave, so the save has to
    // take place within the close.
    view->close();
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), QByteArray("last words"));
}

TEST_F(NoteViewBehaviour, FindOpensTheBarForANoteAndOtherwiseFallsBack)
{
    addNote(QStringLiteral("a.MD"));
    show();
    findState.setPresented(true);
    EXPECT_TRUE(view->noteSearch().isPresented()) << "the extension is compared in lower case";
    // Visibility is asked relative to the view, which leaves out whether the window itself is on
    // screen.
    EXPECT_TRUE(view->findBar()->isVisibleTo(view.get()));
    // Closing the bar must also reset the shared find state; otherwise setting it to true again
    // would be no change and would not open the bar.
    view->findBar()->closeButton()->click();
    EXPECT_FALSE(view->findBar()->isVisibleTo(view.get()));
    EXPECT_FALSE(findState.isPresented());

    model->clearSelection();
    findState.setPresented(true);
    EXPECT_FALSE(findState.isPresented()) << "nothing to find in";
    EXPECT_FALSE(view->findBar()->isVisibleTo(view.get()));
}

TEST_F(NoteViewBehaviour, FindInAnotherPaneLeavesTheNotesAlone)
{
    show();
    // No note is open here, the situation in which an active pane takes the find request back. An
    // inactive pane must leave the shared state alone, as it may belong to another pane.
    PaneActivity::setPaneActive(view.get(), false);
    findState.setPresented(true);
    EXPECT_TRUE(findState.isPresented()) << "the text editor's find bar stays";
    EXPECT_FALSE(view->noteSearch().isPresented());
}

TEST_F(NoteViewBehaviour, SwitchingLayoutsKeepsWhatWasTickedInThePreview)
{
    addNote(QStringLiteral("a.md"), "- [ ] task");
    show();
    ASSERT_NE(view->editorContent()->preview(), nullptr) << "a note opens in the preview";
    clickFirstBox(view->editorContent()->preview()->textView());
    // The layout changes right after the tick. The model must already have the new text, because
    // the source editor that now appears is filled from it.
    click(QStringLiteral("Side-by-Side Preview"));
    EXPECT_EQ(model->document().text(), QStringLiteral("- [x] task"));
    ASSERT_NE(view->editorContent()->editor(), nullptr);
    EXPECT_EQ(view->editorContent()->editor()->textView()->toPlainText(), QStringLiteral("- [x] task"));
    EXPECT_EQ(view->formatting().focusRequest(), documentID(QStringLiteral("a.md")));

    // A second click on the same button ends the side-by-side layout. The focus request is then
    // cleared by hand, so that the one seen after Edit can only come from Edit.
    click(QStringLiteral("Side-by-Side Preview"));
    view->formatting().setFocusRequest(std::nullopt);
    click(QStringLiteral("Edit"));
    EXPECT_EQ(model->document().text(), QStringLiteral("- [x] task"));
    EXPECT_EQ(view->formatting().focusRequest(), documentID(QStringLiteral("a.md"))) << "Edit asks for focus too";
}

TEST_F(NoteViewBehaviour, OpeningAnotherNoteEndsEditingInTheSourceEditor)
{
    addNote(QStringLiteral("a.md"));
    addNote(QStringLiteral("b.md"));
    show();
    click(QStringLiteral("Side-by-Side Preview"));
    // Kept to compare later: the editor stays the same widget across the switch, so its focus does
    // not end by its being destroyed.
    MarkdownTextView* editor = view->editorContent()->editor()->textView();
    view->activateWindow();
    // A widget has the focus only while its window is active, so this must come before the focus
    // can be waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
    view->openNote(path(QStringLiteral("b.md")), false);
    EXPECT_EQ(view->editorContent()->editor()->textView(), editor) << "the same editor shows the other note";
    EXPECT_FALSE(editor->hasFocus());
}

TEST_F(NoteViewBehaviour, TypedTextIsOnDiskAfterThePause)
{
    addNote(QStringLiteral("a.md"), "");
    show();
    click(QStringLiteral("Edit"));
    MarkdownTextView* editor = view->editorContent()->editor()->textView();
    QTest::keyClicks(editor, QStringLiteral("Hello"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_TRUE(tab(QStringLiteral("a"))->showsUnsavedDot());
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestFiles::read(path(QStringLiteral("a.md"))) == "Hello"; }));
    // The dot is waited for separately, as the tab may be updated a little after the file is
    // written.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab(QStringLiteral("a"))->showsUnsavedDot(); }));
}

// The word count, the preview, the autosave and the search all read the note
// while it is typed beside the preview; none of them may keep the text's own
// buffer, or the next key would copy the whole note before changing it.
TEST_F(NoteViewBehaviour, TypingBesideThePreviewLeavesTheTextInABufferOfItsOwn)
{
    addNote(QStringLiteral("a.md"), "# Notes\r\n\r\nSome words.\r\n");
    show();
    click(QStringLiteral("Edit"));
    click(QStringLiteral("Side-by-Side Preview"));
    NoteMarkdownPreview* preview = view->editorContent()->preview();
    ASSERT_NE(preview, nullptr);
    // Short delays let the statistics and the preview run in the pauses of the test, so that each
    // has read the text before the buffer is checked.
    model->document().statistics().setDelay(std::chrono::milliseconds(10));
    preview->setRerenderDelay(std::chrono::milliseconds(10));
    MarkdownTextView* editor = view->editorContent()->editor()->textView();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    // All three have to be done: the save, the preview and the word count. Checked earlier, a
    // reader still at work could hold the text and make it look shared.
    const auto settled = [&] {
        return !model->hasUnsavedChanges() && !preview->isRerenderPending()
            && !model->document().statistics().isUpdating();
    };

    QTest::keyClicks(editor, QStringLiteral("More"));
    EXPECT_TRUE(QTest::qWaitFor(settled));
    // isDetached() is true while no other QString shares the buffer, so the next key can change
    // the text in place.
    EXPECT_TRUE(model->document().text().isDetached()) << "after the pause";
    QTest::keyClicks(editor, QStringLiteral(" words"));
    EXPECT_TRUE(model->document().text().isDetached()) << "after the next keys";

    EXPECT_TRUE(QTest::qWaitFor(settled));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), "# Notes\r\n\r\nSome words.\r\nMore words");
    // The five words are Notes, Some, words, More and words; the "#" is not one. A line ending
    // counts as one character although it has two: 7 + 1 + 1 + 11 + 1 + 10 = 31.
    EXPECT_EQ(model->document().statistics().statistics(), (NoteTextStatistics{5, 31}));
    EXPECT_TRUE(preview->textView()->toPlainText().contains(QStringLiteral("More words")));
}

TEST_F(NoteViewBehaviour, ATickInThePreviewChangesOneByteOnDisk)
{
    addNote(QStringLiteral("a.md"), "# List\r\n- [ ] milk\r\n");
    show();
    NoteMarkdownPreview* preview = view->editorContent()->preview();
    ASSERT_NE(preview, nullptr) << "a note opens in the preview";
    clickFirstBox(preview->textView());
    // Only the space between the brackets becomes an x. Both CRLF endings stay, so the file was
    // not rewritten from the preview's text.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestFiles::read(path(QStringLiteral("a.md"))) == "# List\r\n- [x] milk\r\n"; }))
        << TestFiles::read(path(QStringLiteral("a.md"))).constData();
}


// A note of many lines shows in the source editor a screen first and fills
// in while the event loop runs; nothing of the part shown is ever saved.
// Side by side, so the source editor stays when another note is shown.
class NoteViewLongSource : public testing::Test, public NoteViewHarness {
protected:
    NoteViewLongSource()
        : NoteViewHarness(std::numeric_limits<qint64>::max())
    {
        // Goes 5000 paragraphs over what the editor fills in at once, so that a part is sure to be
        // left for the event loop.
        for (int i = 0; i < int(FillingPlainTextEdit::mostParagraphsFilledAtOnce) + 5000; ++i)
            longText += QStringLiteral("line %1\r\n").arg(i).toUtf8();
        addNote(QStringLiteral("a.md"), "short");
        addNote(QStringLiteral("long.md"), longText);
    }

    // The long note opened beside the preview, the source editor still filling it in.
    void openLongNote()
    {
        show();
        // The layout is chosen while the short note is open, so the long note goes into a source
        // editor that already exists.
        click(QStringLiteral("Side-by-Side Preview"));
        view->openNote(path(QStringLiteral("long.md")), true);
        ASSERT_TRUE(view->editorContent()->editor());
        // Holds only because no event loop has run since the note was opened; the tests rely on
        // starting in the middle of the fill.
        ASSERT_TRUE(source()->isFilling());
    }

    MarkdownTextView* source() const { return view->editorContent()->editor()->textView(); }

    QByteArray longText;
};

TEST_F(NoteViewLongSource, AKeyDuringTheFillIsSavedWithTheWholeNote)
{
    openLongNote();
    QTest::keyClick(source(), Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_TRUE(source()->isFilling()) << "the key did not wait for the rest";
    // The editor holds only a part of the note at this point. What is saved must be the whole text
    // with the key at the start, where the caret stands, and not the part shown.
    view->openNote(path(QStringLiteral("a.md")), false);
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("long.md"))), "!" + longText);
}

TEST_F(NoteViewLongSource, AnotherTabDuringTheFillShowsItsNoteAndSavesNothing)
{
    openLongNote();
    clickTab(QStringLiteral("a"));
    EXPECT_FALSE(source()->isFilling());
    // Lets a step of the fill that was already posted run, which would add lines of the long note
    // to the short one if it were not called off.
    QCoreApplication::processEvents();
    EXPECT_EQ(source()->toPlainText(), QStringLiteral("short")) << "nothing of the long note came after";
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("long.md"))), longText);

    clickTab(QStringLiteral("long"));
    ASSERT_EVENTUALLY(!source()->isFilling());
    // The text ends with a line ending, so an empty paragraph follows the last line: three such
    // lines would make four blocks.
    EXPECT_EQ(source()->document()->blockCount(), longText.count('\n') + 1);
    // Filling changes the document many times, but none of that may count as an edit of the note.
    EXPECT_FALSE(model->hasUnsavedChanges());
}

// The long note's document is let go of while the event loop runs, not
// emptied for the next note; what is typed then goes into the next note alone.
TEST_F(NoteViewLongSource, KeysAfterLeavingTheLongNoteAreSavedInTheNextNoteOnly)
{
    openLongNote();
    ASSERT_EVENTUALLY(!source()->isFilling());
    // A QPointer turns null when its object is deleted, so it can be compared now and watched for
    // the deletion later.
    const QPointer<QTextDocument> longDocument = source()->document();
    clickTab(QStringLiteral("a"));
    EXPECT_NE(source()->document(), longDocument.data());
    EXPECT_EQ(source()->toPlainText(), QStringLiteral("short"));
    source()->setFocus();
    QTest::keyClick(source(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(source(), QStringLiteral("er"));
    EXPECT_EQ(model->document().text(), QStringLiteral("shorter"));

    // Leaving a.md saves it. The old document may still exist at this moment, and the keys typed
    // must not have reached it or its file.
    clickTab(QStringLiteral("long"));
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("a.md"))), "shorter");
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("long.md"))), longText);
    // The document is deleted only while the event loop runs, so this has to be waited for.
    ASSERT_EVENTUALLY(longDocument.isNull());
    ASSERT_EVENTUALLY(!source()->isFilling());
    EXPECT_FALSE(model->hasUnsavedChanges());
}

// A note of a line too long for the view to lay out at once is shown cut in
// the source; what is typed at a cut reaches the file as the note plus the
// keystroke, its own line endings kept, and nothing of the cut.
TEST_F(NoteViewBehaviour, TypingAtACutInALongLineSavesTheNotePlusTheKey)
{
    // The two halves differ, so a piece of the line that was lost, doubled or moved would show in
    // the saved bytes.
    const QByteArray line = QByteArray(3000, 'x') + QByteArray(3000, 'z');
    addNote(QStringLiteral("long.md"), "# Long\r\n" + line + "\r\nend\n");
    show();
    click(QStringLiteral("Edit"));
    ASSERT_NE(view->editorContent()->editor(), nullptr);
    MarkdownTextView* source = view->editorContent()->editor()->textView();
    // Both are needed: the fill has ended, and the document is longer than the 6000 characters of
    // the line, so the line is really in it.
    ASSERT_EVENTUALLY(!source->isFilling() && source->document()->characterCount() > int(line.size()));
    QTextBlock afterCut = source->document()->begin();
    while (afterCut.isValid() && !SoftLineBreak::startsBlock(afterCut))
        afterCut = afterCut.next();
    ASSERT_TRUE(afterCut.isValid()) << "the long line is shown cut";
    // The soft break stands before the paragraph; no other comes before it in the line.
    const qsizetype cutInLine = afterCut.position() - 1 - source->document()->begin().next().position();

    QTextCursor caret(source->document());
    // The caret stands at the start of the paragraph after the cut. In the note there is no break
    // at this place, so Backspace has to remove the character before the cut and not join two
    // lines.
    caret.setPosition(afterCut.position());
    source->setTextCursor(caret);
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Backspace);
    QTest::keyClicks(source, QStringLiteral("Q"));

    QByteArray edited = line;
    // cutInLine is the number of characters of the line before the cut. If the line starts at 7
    // and the paragraph after the cut at 2008, it is 2008 - 1 - 7 = 2000; Backspace removes the
    // character at index 1999 and Q takes its place, so the length stays the same.
    edited.replace(cutInLine - 1, 1, "Q");
    // The file mixes CRLF and a single LF at the end, and each line has to keep its own.
    ASSERT_EVENTUALLY_EQ(TestFiles::read(path(QStringLiteral("long.md"))), "# Long\r\n" + edited + "\r\nend\n");
}

}
