// The notes window's sheets and alerts, answered through their controls.
#include "note_view_fixture.h"

#include "notes/ui/note_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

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
    EXPECT_EQ(sheet->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->field()->text(), QStringLiteral("ideas"));
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Note name"));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Rename"));
    EXPECT_TRUE(sheet->confirmButton()->isDefault());

    retype(sheet, QStringLiteral("plans"));
    EXPECT_EQ(view->renameText(), QStringLiteral("plans"));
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
    NoteSheet* sheet = view->headingSheet();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("New Heading"));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create"));
    EXPECT_EQ(sheet->field()->text(), QString());
    EXPECT_EQ(sheet->field()->placeholderText(), QStringLiteral("Heading name"));
    press(sheet->cancelButton());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(view->isHeadingPresented());

    const NoteHeading heading{QUuid::createUuid(), QStringLiteral("Work & <b>play</b>")};
    view->beginRenameHeading(heading);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Rename Heading"));
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Rename"));
    EXPECT_EQ(sheet->field()->text(), heading.title);
    EXPECT_EQ(view->headingToRename(), heading);
    press(sheet->cancelButton());
    EXPECT_FALSE(view->headingToRename());
}

TEST_F(NoteViewDialogs, AHyperlinkGoesTrimmedToTheNoteItWasTypedFor)
{
    struct Case {
        const char* name;
        QString typed;
        bool switchNote;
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
        EXPECT_EQ(fixture.view->linkTargetDocumentID(), fixture.documentID(QStringLiteral("a.md")));

        retype(sheet, c.typed);
        if (c.switchNote)
            fixture.model->openNote(fixture.path(QStringLiteral("b.md")));
        QTest::keyClick(sheet->field(), Qt::Key_Return);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_FALSE(fixture.view->linkTargetDocumentID());
        const auto& request = fixture.view->formatting().request();
        if (!c.inserted) {
            EXPECT_FALSE(request);
            continue;
        }
        ASSERT_TRUE(request);
        EXPECT_EQ(request->documentID, fixture.documentID(QStringLiteral("a.md")));
        EXPECT_EQ(request->action, NoteFormattingAction::link(*c.inserted));
    }
}

TEST_F(NoteViewDialogs, TheAlertShowsTheMessageOnceAndClearsIt)
{
    show();
    model->setErrorMessage(QStringLiteral("Unable to save the note: <b>disk</b> & full"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.requests.size() == 1; }));
    EXPECT_EQ(alerts.requests[0].title, QStringLiteral("Notes"));
    EXPECT_EQ(alerts.requests[0].message, QStringLiteral("Unable to save the note: <b>disk</b> & full"));
    EXPECT_EQ(alerts.requests[0].buttons[0].role, AlertRequest::Role::cancel);
    EXPECT_TRUE(model->errorMessage().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.requests.size(), 1) << "not shown again";
}

TEST_F(NoteViewDialogs, AMessageFromBeforeTheWindowIsShownToo)
{
    model->setErrorMessage(QStringLiteral("Unable to restore the saved Notes folder: No such file or directory"));
    NoteView second(*model, theme, findState, zoom, settings.store(), alerts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.requests.isEmpty(); }));
    EXPECT_EQ(alerts.requests[0].message,
              QStringLiteral("Unable to restore the saved Notes folder: No such file or directory"));
}

}
