// The notes window's sheets and alerts, answered through their controls.
#include "note_view_fixture.h"

#include "notes/ui/note_empty_state.h"
#include "notes/ui/note_sheet.h"
#include "notes/ui/note_toolbar_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QStandardPaths>

#include <functional>

namespace qm {

namespace {

using NoteViewDialogs = NoteViewFixture;

// Replaces the sheet's field as the user would type it.
void retype(NoteSheet* sheet, const QString& text)
{
    sheet->field()->selectAll();
    QTest::keyClick(sheet->field(), Qt::Key_Backspace);
    QTest::keyClicks(sheet->field(), text);
}

// A simulated click lands on the middle of the widget and goes through its mouse handling, so the
// button has to be enabled for anything to happen.
void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Makes the sheet the active window, as a window manager does with a modal
// one, once the window under it has settled.
bool activate(NoteSheet* sheet)
{
    QCoreApplication::processEvents();
    sheet->activateWindow();
    // Activation is asynchronous, so a check straight after activateWindow() could fail. The wait
    // runs the event loop and gives false on a timeout, which is why callers assert on the result.
    return QTest::qWaitFor([sheet] { return QApplication::activeWindow() == sheet; });
}

}

TEST_F(NoteViewDialogs, TheRenameSheetOffersTheNameWithoutItsExtension)
{
    addNote(QStringLiteral("ideas.md"));
    show();
    click(QStringLiteral("Rename Note"));
    NoteSheet* sheet = view->renameSheet();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(view->isRenamePresented());
    EXPECT_TRUE(sheet->isModal());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 320);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Rename Note"));
    // A QLabel guesses the format of its text by default; plain text rules out that a title is
    // ever rendered as markup.
    EXPECT_EQ(sheet->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->field()->text(), QStringLiteral("ideas"));
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Note name"));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Rename"));
    EXPECT_TRUE(sheet->confirmButton()->isDefault());

    retype(sheet, QStringLiteral("plans"));
    // The view follows the field while the user types, before anything is confirmed.
    EXPECT_EQ(view->renameText(), QStringLiteral("plans"));
    // Escape takes the cancelling way out: the sheet closes and the typed "plans" is dropped, so
    // ideas.md must still be on disk below.
    QTest::keyClick(sheet->field(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(view->isRenamePresented());
    EXPECT_EQ(view->renameTargetURL(), path(QStringLiteral("ideas.md"))) << "kept until the next rename";
    EXPECT_TRUE(TestFiles::exists(path(QStringLiteral("ideas.md"))));
}

TEST_F(NoteViewDialogs, TheHeadingSheetReadsNewOrRename)
{
    show();
    view->beginNewHeading();
    // One sheet serves both creating and renaming. The pointer taken here is used again after
    // beginRenameHeading(), which has to replace the title, the button text and the field's
    // content left from the first use.
    NoteSheet* sheet = view->headingSheet();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("New Heading"));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create"));
    EXPECT_EQ(sheet->field()->text(), QString());
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Heading name"));
    press(sheet->cancelButton());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(view->isHeadingPresented());

    // The title holds an ampersand and tags on purpose: both must reach the field character for
    // character, neither escaped nor interpreted.
    const NoteHeading heading{QUuid::createUuid(), QStringLiteral("Work & <b>play</b>")};
    view->beginRenameHeading(heading);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Rename Heading"));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Rename"));
    EXPECT_EQ(sheet->field()->text(), heading.title);
    EXPECT_EQ(view->headingToRename(), heading);
    press(sheet->cancelButton());
    // Cancelling drops the heading at once, whereas the target of a note rename outlives its
    // sheet.
    EXPECT_FALSE(view->headingToRename());
}

TEST_F(NoteViewDialogs, AHyperlinkGoesTrimmedToTheNoteItWasTypedFor)
{
    struct Case {
        const char* name;
        QString typed;
        bool switchNote;
        // No value means that the note must stay as it was, which covers both blank input and a
        // change of note.
        std::optional<QString> inserted;
    };
    const Case cases[] = {
        {"an address", QStringLiteral("https://quillmere.example/a"), false, QStringLiteral("https://quillmere.example/a")},
        {"spaces around it", QStringLiteral("  https://x.example  "), false, QStringLiteral("https://x.example")},
        {"only spaces", QStringLiteral("   "), false, std::nullopt},
        {"another note was opened meanwhile", QStringLiteral("https://x.example"), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a harness of its own, so the open note, its text and the sheet's state
        // can't carry over from the case before. The fixture's own view is not used here.
        NoteViewHarness fixture;
        fixture.addNote(QStringLiteral("a.md"));
        fixture.addNote(QStringLiteral("b.md"));
        fixture.show();
        fixture.click(QStringLiteral("Edit"));
        fixture.click(QStringLiteral("Insert Hyperlink"));
        NoteSheet* sheet = fixture.view->linkSheet();
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->width(), 360);
        EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Insert Hyperlink"));
        EXPECT_EQ(sheet->field()->text(), QStringLiteral("https://"));
        // The target is recorded as the sheet opens, while a.md is the open note. When a case then
        // opens b.md, the target and the open document no longer match, and confirming must insert
        // nothing.
        EXPECT_EQ(fixture.view->linkTargetDocumentID(), fixture.documentID(QStringLiteral("a.md")));

        retype(sheet, c.typed);
        if (c.switchNote)
            fixture.model->openNote(fixture.path(QStringLiteral("b.md")));
        QTest::keyClick(sheet->field(), Qt::Key_Return);
        EXPECT_FALSE(sheet->isVisible());
        // The target is cleared by confirming even when no link results, as with blank text or a
        // changed note.
        EXPECT_FALSE(fixture.view->linkTargetDocumentID());
        // The source editor of the note carries the request out.
        const QString note = fixture.model->document().text();
        // After a switch this is the text of the note now open, so an unchanged "text" shows that
        // the link did not land in the wrong note.
        if (!c.inserted) {
            EXPECT_EQ(note, QStringLiteral("text"));
            continue;
        }
        EXPECT_TRUE(note.contains(QStringLiteral("](") + *c.inserted + u')')) << qPrintable(note);
        EXPECT_FALSE(note.contains(QStringLiteral("( "))) << qPrintable(note);
    }
}

TEST_F(NoteViewDialogs, ReturnAndSpacePressTheFocusedButtonAndConfirmOnlyFromTheField)
{
    struct Case {
        const char* name;
        // Opening the sheet and fetching it are separate steps, because the three sheets are
        // reached in different ways: by a click, by a call on the view, or by two clicks in a row.
        std::function<void(NoteViewHarness&)> present;
        std::function<NoteSheet*(NoteViewHarness&)> sheet;
        Qt::Key key;
    };
    const Case cases[] = {
        {"rename, Return on Cancel", [](NoteViewHarness& f) { f.click(QStringLiteral("Rename Note")); },
         [](NoteViewHarness& f) { return f.view->renameSheet(); }, Qt::Key_Return},
        {"new heading, Return on Cancel", [](NoteViewHarness& f) { f.view->beginNewHeading(); },
         [](NoteViewHarness& f) { return f.view->headingSheet(); }, Qt::Key_Return},
        {"hyperlink, Return on Cancel",
         [](NoteViewHarness& f) {
             f.click(QStringLiteral("Edit"));
             f.click(QStringLiteral("Insert Hyperlink"));
         },
         [](NoteViewHarness& f) { return f.view->linkSheet(); }, Qt::Key_Return},
        {"rename, Space on Cancel", [](NoteViewHarness& f) { f.click(QStringLiteral("Rename Note")); },
         [](NoteViewHarness& f) { return f.view->renameSheet(); }, Qt::Key_Space},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteViewHarness fixture;
        fixture.addNote(QStringLiteral("ideas.md"));
        fixture.show();
        c.present(fixture);
        NoteSheet* sheet = c.sheet(fixture);
        ASSERT_TRUE(sheet->isVisible());
        // Widgets get real keyboard focus only in the active window. Without this step the focus
        // changes that move the default button might not arrive.
        ASSERT_TRUE(activate(sheet));
        // The text differs from what each sheet starts with, so a confirmation by mistake would
        // have something to act on.
        retype(sheet, QStringLiteral("https://typed.example"));
        EXPECT_TRUE(sheet->confirmButton()->isDefault()) << "while the field has the focus";

        QTest::keyClick(sheet->field(), Qt::Key_Tab);
        ASSERT_EQ(sheet->focusWidget(), sheet->cancelButton());
        // In a Qt dialog Return clicks the default button. The confirm button therefore has to
        // give up that role once Cancel has the focus, or Return there could confirm.
        EXPECT_FALSE(sheet->confirmButton()->isDefault());
        QTest::keyClick(sheet->cancelButton(), c.key);
        EXPECT_FALSE(sheet->isVisible());
        // The three checks run for each sheet, whichever was opened, so a key press that reached
        // the wrong action shows up as well.
        EXPECT_TRUE(TestFiles::exists(fixture.path(QStringLiteral("ideas.md")))) << "not renamed";
        EXPECT_TRUE(fixture.model->headings().isEmpty()) << "no heading created";
        EXPECT_EQ(fixture.model->document().text(), QStringLiteral("text")) << "no link inserted";
    }
}

TEST_F(NoteViewDialogs, FocusBackInTheFieldMakesReturnConfirmAgain)
{
    show();
    view->beginNewHeading();
    NoteSheet* sheet = view->headingSheet();
    ASSERT_TRUE(activate(sheet));
    retype(sheet, QStringLiteral("Work"));
    QTest::keyClick(sheet->field(), Qt::Key_Tab);
    ASSERT_EQ(sheet->focusWidget(), sheet->cancelButton());
    // Backtab is what Shift+Tab produces. It undoes the Tab above, and the default role must come
    // back together with the focus.
    QTest::keyClick(sheet->cancelButton(), Qt::Key_Backtab);
    ASSERT_EQ(sheet->focusWidget(), sheet->field());
    EXPECT_TRUE(sheet->confirmButton()->isDefault());
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    // Exactly one heading also shows that a single Return did not confirm twice, once through the
    // field and once through the default button.
    ASSERT_EQ(model->headings().size(), 1);
    EXPECT_EQ(model->headings()[0].title, QStringLiteral("Work"));
}

TEST_F(NoteViewDialogs, TheAlertShowsTheMessageOnceAndClearsIt)
{
    show();
    model->setErrorMessage(QStringLiteral("Unable to save the note: <b>disk</b> & full"));
    // The alert may come from a later turn of the event loop, so the test waits instead of
    // checking right after the message is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == 1; }));
    EXPECT_EQ(alerts.requests[0].title, QStringLiteral("Notes"));
    EXPECT_EQ(alerts.requests[0].message, QStringLiteral("Unable to save the note: <b>disk</b> & full"));
    EXPECT_EQ(alerts.requests[0].buttons[0].role, AlertRequest::Role::cancel);
    EXPECT_TRUE(model->errorMessage().isEmpty());
    // A further turn of the event loop gives a message that was left in place the chance to raise
    // a second alert.
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.requests.size(), 1) << "not shown again";
}

TEST_F(NoteViewDialogs, AMessageThatComesWhileTheAlertIsUpIsShownNext)
{
    // Answers the first alert only after another failure was reported.
    struct InterruptedAlerts : Alerts {
        // Not owned; it is set after construction and before the first alert can be asked.
        NotesWorkspaceModel* model = nullptr;
        QStringList messages;
        int ask(const AlertRequest& request) override
        {
            messages.append(request.message);
            // Limited to the first call, since reporting a failure from each answer would keep the
            // alerts coming without end. The new message arrives while the first ask() is still
            // running, so a view that cleared the model's message after ask() returned would lose
            // "second".
            if (messages.size() == 1)
                model->setErrorMessage(QStringLiteral("second"));
            // The result is the index of the chosen button.
            return 0;
        }
    } interrupted;
    interrupted.model = model.get();
    // The fixture's view watches the same model and would compete for the message, so it goes
    // first. The alerts object is declared before the new view and therefore outlives it.
    view.reset();
    NoteView second(*model, theme, findState, zoom, settings.store(), interrupted);
    model->setErrorMessage(QStringLiteral("first"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return interrupted.messages.size() == 2; }));
    EXPECT_EQ(interrupted.messages, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(model->errorMessage().isEmpty());
}

TEST_F(NoteViewDialogs, AMessageFromBeforeTheWindowIsShownToo)
{
    view.reset();
    // No view exists at this moment, so the one built next can't rely on being notified of a
    // change; it has to pick up the message the model already holds. It is never shown either, so
    // the alert doesn't depend on that.
    model->setErrorMessage(QStringLiteral("Unable to restore the saved Notes folder: No such file or directory"));
    NoteView second(*model, theme, findState, zoom, settings.store(), alerts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests[0].message,
              QStringLiteral("Unable to restore the saved Notes folder: No such file or directory"));
}

TEST_F(NoteViewDialogs, NewNoteCreatesUntitledAndOpensIt)
{
    show();
    ASSERT_TRUE(shows<QWidget>(QStringLiteral("No notes yet")));
    // The editor area's button; the sidebar has one of its own.
    QPushButton* newNote = view->emptyState()->newNoteButton();
    // Visibility is asked relative to the view, so the answer depends on the widgets between the
    // two and not on the window itself.
    ASSERT_TRUE(newNote->isVisibleTo(view.get()));
    QTest::mouseClick(newNote, Qt::LeftButton);
    // The click creates the note synchronously; neither the file nor the tab needs a wait.
    EXPECT_TRUE(TestFiles::exists(path(QStringLiteral("Untitled.md"))));
    EXPECT_EQ(selectedName(), QStringLiteral("Untitled.md"));
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("Untitled")});
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view.get()));

    view->toolbarRow()->newNoteButton()->click();
    // Untitled.md is taken by now, so the next free name gets a number, starting at 2. The tab is
    // added after the existing one and shows the name without its extension.
    EXPECT_EQ(selectedName(), QStringLiteral("Untitled 2.md"));
    EXPECT_EQ(tabTitles(), (QStringList{QStringLiteral("Untitled"), QStringLiteral("Untitled 2")}));
}

TEST_F(NoteViewDialogs, RenamingTheOpenNoteRenamesItsTab)
{
    addNote(QStringLiteral("ideas.md"), "my ideas");
    show();
    click(QStringLiteral("Rename Note"));
    // The surrounding spaces are trimmed and the extension is put back: "  plans " becomes
    // plans.md.
    retype(view->renameSheet(), QStringLiteral("  plans "));
    QTest::keyClick(view->renameSheet()->field(), Qt::Key_Return);
    EXPECT_FALSE(view->renameSheet()->isVisible());
    // The content moves along with the name, and the old file must be gone, so this is a rename
    // and not a copy.
    EXPECT_EQ(TestFiles::read(path(QStringLiteral("plans.md"))), QByteArray("my ideas"));
    EXPECT_FALSE(TestFiles::exists(path(QStringLiteral("ideas.md"))));
    EXPECT_EQ(selectedName(), QStringLiteral("plans.md"));
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("plans")});

    // Text an assistive tool puts into the field counts like typed text.
    click(QStringLiteral("Rename Note"));
    // setText() emits textChanged but not textEdited. A sheet listening to textEdited alone would
    // miss "final" and confirm the prefilled name.
    view->renameSheet()->field()->setText(QStringLiteral("final"));
    press(view->renameSheet()->confirmButton());
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("final")});
}

TEST_F(NoteViewDialogs, ARefusedNameClosesTheSheetAndShowsWhy)
{
    addNote(QStringLiteral("ideas.md"));
    addNote(QStringLiteral("plans.md"));
    show();
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"   ", "Enter a valid note name."},
        {"plans", "A note with that name already exists."},
    };
    // Both cases share one view and the same note. This works because a refused rename leaves
    // ideas.md in place for the next round, and the recorded alerts are cleared so that index 0 is
    // the current one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        alerts.requests.clear();
        view->beginRename(path(QStringLiteral("ideas.md")));
        retype(view->renameSheet(), QString::fromLatin1(c.typed));
        press(view->renameSheet()->confirmButton());
        EXPECT_FALSE(view->renameSheet()->isVisible());
        // The sheet is already closed when the reason appears, so the user answers one dialog at a
        // time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
        EXPECT_EQ(alerts.requests[0].message, QString::fromLatin1(c.message));
        EXPECT_TRUE(TestFiles::exists(path(QStringLiteral("ideas.md"))));
    }
}

TEST_F(NoteViewDialogs, TabsFollowRenamesAndDeletions)
{
    openThree(QStringLiteral("a.md"));
    // A note with a tab under both names keeps the first.
    view->handleNoteURLChange(NoteURLChange::renamed(path(QStringLiteral("c.md")), path(QStringLiteral("b.md"))));
    // The tab of c.md would turn into a second one for b.md, so the two collapse into one.
    EXPECT_EQ(tabTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // The open note renamed while no tab shows it gets one at the end.
    view->closeTab(path(QStringLiteral("b.md")));
    // This rename goes through the model and changes the file, while the direct calls to
    // handleNoteURLChange() report a change without making one.
    model->renameNote(path(QStringLiteral("a.md")), QStringLiteral("z"));
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("z")});
    view->handleNoteURLChange(NoteURLChange::renamed(path(QStringLiteral("x.md")), path(QStringLiteral("z.md"))));
    // No tab names x.md and z.md already has one, so the report must not add a duplicate.
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("z")});

    // A deletion removes every tab naming the note, in whatever form.
    view->openNote(path(QStringLiteral("b.md")), false);
    view->openNote(folder + QStringLiteral("/./z.md"), false);
    // Opening compares paths as written: "/./z.md" and "/z.md" are one file but get two tabs,
    // which makes three with b.md. The deletion below must match both spellings.
    ASSERT_EQ(view->openNoteURLs().size(), 3);
    view->handleNoteURLChange(NoteURLChange::deleted(path(QStringLiteral("z.md"))));
    EXPECT_EQ(view->openNoteURLs(), QStringList{path(QStringLiteral("b.md"))});
}

TEST_F(NoteViewDialogs, AnEmptyNoteIsDeletedWithoutAskingANoteWithTextAfterConfirming)
{
    addNote(QStringLiteral("empty.md"), "");
    addNote(QStringLiteral("ideas.md"), "my ideas");
    show();
    view->requestDelete(path(QStringLiteral("empty.md")));
    EXPECT_FALSE(TestFiles::exists(path(QStringLiteral("empty.md"))));
    // An alert put off to the event loop would appear here, so the empty list that follows means
    // that nothing was asked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.requests.isEmpty());

    // Answers are button indices: 1 is Cancel and 0 is Delete, in the order checked below.
    alerts.answers = {1};
    view->requestDelete(path(QStringLiteral("ideas.md")));
    // The request is pending as soon as requestDelete() returns, before the wait lets the alert be
    // answered.
    EXPECT_TRUE(view->isDeleteConfirmationPresented());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == 1; }));
    // This refers into the recorded list, so it must not be used after the next request is
    // appended further down.
    const AlertRequest& confirmation = alerts.requests[0];
    EXPECT_EQ(confirmation.title, QStringLiteral("Delete \u201Cideas\u201D?"));
    EXPECT_EQ(confirmation.message, QStringLiteral("This note contains text. This action cannot be undone."));
    ASSERT_EQ(confirmation.buttons.size(), 2);
    EXPECT_EQ(confirmation.buttons[0].title, QStringLiteral("Delete"));
    EXPECT_EQ(confirmation.buttons[0].role, AlertRequest::Role::destructive);
    EXPECT_EQ(confirmation.buttons[1].title, QStringLiteral("Cancel"));
    EXPECT_EQ(confirmation.buttons[1].role, AlertRequest::Role::cancel) << "and so what Return presses";
    EXPECT_TRUE(TestFiles::exists(path(QStringLiteral("ideas.md")))) << "Cancel deletes nothing";
    EXPECT_FALSE(view->deleteTargetURL());
    EXPECT_FALSE(view->isDeleteConfirmationPresented());

    alerts.answers = {0};
    view->requestDelete(path(QStringLiteral("ideas.md")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TestFiles::exists(path(QStringLiteral("ideas.md"))); }));
    // On a freedesktop.org system the Trash lies under the generic data folder. The file keeps its
    // plain name there as long as no other ideas.md was trashed before it.
    EXPECT_TRUE(TestFiles::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  + QStringLiteral("/Trash/files/ideas.md")))
        << "in the Trash";
    EXPECT_TRUE(tabTitles().isEmpty());
    // Both notes are gone now, so nothing is left to select and the empty state returns.
    EXPECT_FALSE(model->hasSelectedNote());
    EXPECT_TRUE(shows<QWidget>(QStringLiteral("No notes yet")));
}

TEST_F(NoteViewDialogs, HeadingsAreCreatedAndRenamedThroughTheSheet)
{
    show();
    view->beginNewHeading();
    retype(view->headingSheet(), QStringLiteral("Work"));
    QTest::keyClick(view->headingSheet()->field(), Qt::Key_Return);
    EXPECT_FALSE(view->headingSheet()->isVisible());
    ASSERT_EQ(model->headings().size(), 1);
    EXPECT_EQ(model->headings()[0].title, QStringLiteral("Work"));

    view->beginRenameHeading(model->headings()[0]);
    retype(view->headingSheet(), QStringLiteral("Home"));
    press(view->headingSheet()->confirmButton());
    EXPECT_EQ(model->headings()[0].title, QStringLiteral("Home"));
    // Confirming clears the heading just as cancelling does, so the next beginNewHeading() starts
    // without one.
    EXPECT_FALSE(view->headingToRename());

    view->beginNewHeading();
    // "Home" is already in use after the rename above, so this creation is refused: the count
    // stays at 1 and an alert gives a reason, whose wording is left open here.
    retype(view->headingSheet(), QStringLiteral("Home"));
    press(view->headingSheet()->confirmButton());
    EXPECT_FALSE(view->headingSheet()->isVisible()) << "closed, whatever the outcome";
    EXPECT_EQ(model->headings().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_FALSE(alerts.requests[0].message.isEmpty());
}

}
