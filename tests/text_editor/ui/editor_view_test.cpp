/*
 * Drives the editor view through real key presses and checks the view, the tab's text and the
 * bytes on disk. Pane puts a shown EditorView on top of the shared models, and most tests open a
 * file or set the tab's text, type, and then compare. Much of the care goes into positions: the
 * editor counts a paragraph break as one unit, while the file may hold two bytes for it. The rest
 * covers the status bar, encodings, the find bar, zoom, theme and tab switches.
 */
#include "support/qt_printers.h"
#include "text_editor/ui/editor_view.h"
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/text_editor_find_bar.h"
#include "text_editor_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm {

namespace {

// The models live in the base, so they exist before the view is built from them and are destroyed
// after it.
struct Pane : TextEditorModels {
    Pane()
    {
        view = std::make_unique<EditorView>(*tabManager, theme, findState, zoomState, alerts);
        view->resize(700, 500);
        view->show();
        // Waits until the window is on screen, because the tests go on to send keys and check
        // focus and visibility.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    HighlightedSyntaxEditor& editor() { return *view->editor(); }
    // The cursor is a copy, so moving it has no effect until it is set again. Positions count a
    // paragraph break as one unit, whatever the file has there.
    void placeCaret(int position)
    {
        QTextCursor cursor = editor().textCursor();
        cursor.setPosition(position);
        editor().setTextCursor(cursor);
    }
    // Collects the menu entries between the separator with this title and the next separator. A
    // title that does not occur gives an empty list.
    QList<QAction*> section(const QString& title)
    {
        QList<QAction*> actions;
        bool inSection = false;
        for (QAction* action : view->encodingMenu()->actions()) {
            if (action->isSeparator()) {
                inSection = action->text() == title;
                continue;
            }
            if (inSection)
                actions.append(action);
        }
        return actions;
    }
    std::unique_ptr<EditorView> view;
};

}

TEST(EditorView, TypingOneCharacterIntoACrLfFileAndSavingChangesOnlyThatCharacter)
{
    Pane pane;
    // Besides CRLF breaks the text holds a no-break space and a U+2028 line separator.
    // QTextDocument's plain text turns these into a space and a line feed, so a save based on it
    // would change bytes nobody touched.
    const QByteArray original = QByteArray("first line\r\nsecond\xC2\xA0line\r\nthird\xE2\x80\xA8part\r\n\r\nlast\r\n");
    const QString path = pane.writeFile(QStringLiteral("crlf.txt"), original);
    pane.tabManager->openFile(path);
    // Five CRLF pairs make six blocks, the last one empty. U+2028 breaks a line within its block
    // and adds none.
    ASSERT_EQ(pane.editor().document()->blockCount(), 6);

    pane.placeCaret(int(QStringLiteral("first line\u2029sec").size()));
    QTest::keyClick(&pane.editor(), Qt::Key_X);
    ASSERT_TRUE(pane.tabManager->currentTab()->isEdited);
    ASSERT_TRUE(pane.tabManager->saveTab(pane.tabManager->selectedTabIndex()));

    QByteArray expected = original;
    // The caret stood at 10 + 1 + 3 = 14 in the editor, but in the file the same place is byte 15,
    // as the break takes two bytes there.
    expected.insert(int(QByteArray("first line\r\nsec").size()), 'x');
    EXPECT_EQ(TestFiles::read(path), expected);
}

TEST(EditorView, TypingEditsTheTabsOwnTextInPlaceKeepingItsLineEndings)
{
    Pane pane;
    // Long enough that the first edit leaves room for the next ones.
    const QByteArray tail(3000, 'z');
    pane.tabManager->openFile(
        pane.writeFile(QStringLiteral("mixed.txt"), QByteArray("one\r\ntwo\rthree\xC2\xA0x\xE2\x80\xA8y\nend") + tail));
    // Taken as a separate string before any key press, to compare with after the undos.
    const QString original = pane.tabManager->currentTab()->content.toString();
    const auto content = [&] { return pane.tabManager->currentTab()->content; };

    // Position 11: three words of three units each, with two breaks of one unit between them. The
    // file has "\r\n" for the first and "\r" for the second.
    pane.placeCaret(int(QStringLiteral("one\u2029two\u2029thr").size()));
    QTest::keyClick(&pane.editor(), Qt::Key_X);
    QTest::keyClick(&pane.editor(), Qt::Key_Y);
    // Return, Backspace, Return: the Backspace has to take out the whole new break. If it left
    // half of a CRLF pair, the expected text below would show a stray carriage return or line
    // feed.
    QTest::keyClick(&pane.editor(), Qt::Key_Return);
    QTest::keyClick(&pane.editor(), Qt::Key_Backspace);
    QTest::keyClick(&pane.editor(), Qt::Key_Return);
    EXPECT_EQ(content(), QStringLiteral("one\r\ntwo\rthrxy\r\nee\u00A0x\u2028y\nend") + QString::fromLatin1(tail));
    EXPECT_TRUE(pane.editor().fileText().isSharedWith(content())) << "the editor keeps no copy of its own";

    // One undo for each of the five key presses brings back the text with its mixed breaks. The
    // same number of redos restores the edited text.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&pane.editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(content(), original);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&pane.editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(content(), QStringLiteral("one\r\ntwo\rthrxy\r\nee\u00A0x\u2028y\nend") + QString::fromLatin1(tail));
    EXPECT_EQ(pane.editor().fileText(), content());
}

TEST(EditorView, OpeningAndSavingWithoutEditsLeavesTheFileAsItWas)
{
    Pane pane;
    // A byte order mark and four kinds of break, all to survive the save. The literal is split
    // before "end" because the hex escape would otherwise take the "e" as another digit.
    const QByteArray original = QByteArray("\xEF\xBB\xBFmixed\r\nbreaks\rand\nmore\xE2\x80\xA9" "end");
    const QString path = pane.writeFile(QStringLiteral("mixed.txt"), original);
    pane.tabManager->openFile(path);
    QTest::keyClick(&pane.editor(), Qt::Key_End, Qt::ControlModifier);
    // A character goes in and out again at the end, so the text has passed through editing and
    // must still be written back byte for byte.
    QTest::keyClick(&pane.editor(), Qt::Key_Z);
    QTest::keyClick(&pane.editor(), Qt::Key_Backspace);
    ASSERT_TRUE(pane.tabManager->saveTab(0));
    EXPECT_EQ(TestFiles::read(path), original);
}

TEST(EditorView, StatusBarShowsVersionEncodingAndCounts)
{
    Pane pane;
    EXPECT_EQ(pane.view->countsLabel()->text(), QStringLiteral("Words: 0  |  Characters: 0"));
    EXPECT_EQ(pane.view->encodingButton()->text(), QStringLiteral("UTF-8"));
    EXPECT_EQ(pane.view->encodingButton()->toolTip(), QStringLiteral("Reopen or save with a text encoding"));
    EXPECT_EQ(pane.view->versionLabel()->text(), QStringLiteral("Version \u2014")) << "no version set in tests";

    // The double space makes no extra word but counts as two characters: 3 + 2 + 3, one for the
    // break and 5 make 14.
    QTest::keyClicks(&pane.editor(), "one  two");
    QTest::keyClick(&pane.editor(), Qt::Key_Return);
    QTest::keyClicks(&pane.editor(), "three");
    // While typing the label changes at most every tenth of a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane.view->countsLabel()->text() == QStringLiteral("Words: 3  |  Characters: 14"); }));

    pane.tabManager->updateCurrentTabContent(QStringLiteral("word ").repeated(100000));
    // Completes the count at once, so the label can be read without waiting for it.
    pane.view->finishCounting();
    QLabel* counts = pane.view->countsLabel();
    EXPECT_EQ(counts->text(), QStringLiteral("Words: 100000  |  Characters: 500000"));
    // The label keeps its width while typing shortens the counts, so a new
    // count does not lay the window out; it is never too narrow for its text.
    const auto fits = [counts] { return counts->maximumWidth() >= counts->sizeHint().width(); };
    EXPECT_TRUE(fits());
    const int wide = counts->maximumWidth();
    // Takes off the trailing space, so the characters drop by one while the words stay at 100000.
    QTest::keyClick(&pane.editor(), Qt::Key_Backspace);
    pane.view->finishCounting();
    EXPECT_EQ(counts->text(), QStringLiteral("Words: 100000  |  Characters: 499999"));
    EXPECT_TRUE(fits());
    EXPECT_EQ(counts->maximumWidth(), wide);
    // Another text fits it again.
    pane.tabManager->updateCurrentTabContent(QStringLiteral("a"));
    pane.view->finishCounting();
    EXPECT_EQ(counts->text(), QStringLiteral("Words: 1  |  Characters: 1"));
    EXPECT_EQ(counts->maximumWidth(), counts->sizeHint().width());
}

// An untitled tab has nothing on disk to reopen, so those entries start out disabled, while saving
// is possible in any of the seven encodings.
TEST(EditorView, EncodingMenuOffersReopenOnlyForFilesAndChecksTheCurrentEncoding)
{
    Pane pane;
    for (QAction* action : pane.section(QStringLiteral("Reopen from Disk")))
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    const QList<QAction*> saves = pane.section(QStringLiteral("Save to Disk"));
    ASSERT_EQ(saves.size(), 7);
    for (QAction* action : saves) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("UTF-8")) << action->text().toStdString();
    }

    // A byte order mark and one UTF-16 LE letter. The length is given because the last byte is
    // zero and would otherwise be dropped, and the literal is split so that "a" is not read as a
    // hex digit.
    pane.tabManager->openFile(pane.writeFile(QStringLiteral("a.txt"), QByteArray("\xFF\xFE" "a\0", 4)));
    EXPECT_EQ(pane.view->encodingButton()->text(), QStringLiteral("UTF-16 LE"));
    for (QAction* action : pane.section(QStringLiteral("Reopen from Disk"))) {
        EXPECT_TRUE(action->isEnabled());
        // The check mark shows the current encoding in the save section only.
        EXPECT_FALSE(action->isChecked());
    }
    for (QAction* action : pane.section(QStringLiteral("Save to Disk")))
        EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("UTF-16 LE"));
}

TEST(EditorView, ReopeningAnEditedTabAsksFirst)
{
    Pane pane;
    // The two quote bytes are not valid UTF-8 by themselves, so the file opens as Windows-1252,
    // where they are curly quotes.
    const QString path = pane.writeFile(QStringLiteral("quotes.txt"), QByteArray("\x93hi\x94"));
    pane.tabManager->openFile(path);
    ASSERT_EQ(pane.tabManager->currentTab()->encoding, TextFileEncoding::windowsCP1252);

    pane.view->requestReopen(TextFileEncoding::isoLatin1);
    EXPECT_EQ(pane.tabManager->currentTab()->encoding, TextFileEncoding::isoLatin1) << "unedited: at once";
    EXPECT_TRUE(pane.alerts.requests.isEmpty());

    QTest::keyClick(&pane.editor(), Qt::Key_Q);
    // Answers are indexes into the buttons of the alert: 1 is the cancel button and 0, used
    // further down, the destructive one.
    pane.alerts.answers = {1};
    pane.view->requestReopen(TextFileEncoding::macOSRoman);
    QCoreApplication::processEvents();
    ASSERT_EQ(pane.alerts.requests.size(), 1);
    EXPECT_EQ(pane.alerts.requests[0].title, QStringLiteral("Reopen with another encoding?"));
    EXPECT_EQ(pane.alerts.requests[0].message,
              QStringLiteral("This tab has unsaved changes. Reopening replaces them with the file contents."));
    EXPECT_EQ(pane.alerts.requests[0].buttons[0].title, QStringLiteral("Reopen and Discard Changes"));
    EXPECT_EQ(pane.alerts.requests[0].buttons[0].role, AlertRequest::Role::destructive);
    EXPECT_EQ(pane.alerts.requests[0].buttons[1].role, AlertRequest::Role::cancel);
    EXPECT_TRUE(pane.tabManager->currentTab()->isEdited) << "cancelled";
    // Cancelling has to drop the request as well, not just leave the tab alone.
    EXPECT_FALSE(pane.view->pendingReopen());

    pane.alerts.answers = {0};
    pane.view->requestReopen(TextFileEncoding::macOSRoman);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane.tabManager->currentTab()->isEdited);
    EXPECT_EQ(pane.tabManager->currentTab()->encoding, TextFileEncoding::macOSRoman);
    EXPECT_EQ(pane.editor().fileText(), pane.tabManager->currentTab()->content);
    EXPECT_EQ(pane.editor().fileText(), QStringLiteral("\u00EChi\u00EE")) << "0x93 and 0x94 in Mac OS Roman";
}

TEST(EditorView, FindBarFollowsTheSharedFindState)
{
    Pane pane;
    // The matches start at 0, at 11 behind "alpha beta" and its break, and at 23 after twelve more
    // units. The middle one is in capitals to show that case is ignored.
    pane.tabManager->updateCurrentTabContent(QStringLiteral("alpha beta\nALPHA gamma\nalpha"));
    EXPECT_FALSE(pane.view->findBar()->isVisible());

    pane.view->activateWindow();
    pane.findState.setPresented(true);
    ASSERT_TRUE(pane.view->findBar()->isVisible());
    EXPECT_TRUE(pane.view->findBar()->field()->hasFocus());

    QTest::keyClicks(pane.view->findBar()->field(), "alpha");
    EXPECT_EQ(pane.editor().textCursor().selectionStart(), 0);
    QTest::keyClick(pane.view->findBar()->field(), Qt::Key_Return);
    EXPECT_EQ(pane.editor().textCursor().selectionStart(), 11) << "next match, any case";
    // The first of these goes on to the match at 23, the second wraps around to 0.
    QTest::keyClick(pane.view->findBar()->field(), Qt::Key_Return);
    QTest::keyClick(pane.view->findBar()->field(), Qt::Key_Return);
    EXPECT_EQ(pane.editor().textCursor().selectionStart(), 0) << "wraps to the start";
    QTest::keyClick(pane.view->findBar()->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(pane.editor().textCursor().selectionStart(), 23) << "previous wraps to the end";

    // Adds to the text already in the field, which now reads "alphazzz" and matches nothing.
    QTest::keyClicks(pane.view->findBar()->field(), "zzz");
    EXPECT_EQ(pane.view->findBar()->statusLabel()->text(), QStringLiteral("Not found"));

    QTest::keyClick(pane.view->findBar()->field(), Qt::Key_Escape);
    EXPECT_FALSE(pane.view->findBar()->isVisible());
    EXPECT_FALSE(pane.findState.isPresented());
    // Closing the bar with Escape hands the keyboard back to the editor.
    EXPECT_TRUE(pane.editor().hasFocus());
}

TEST(EditorView, FindLooksThroughAllOfATextStillBeingShown)
{
    Pane pane;
    QString text;
    // More than twice as many lines as the editor fills in at once, with the word at the very end.
    // The assertion on isFilling below makes sure the search really starts while part of the text
    // is still to come.
    for (qsizetype i = 0; i <= HighlightedSyntaxEditor::mostParagraphsFilledAtOnce * 2; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    text += QStringLiteral("needle");
    pane.tabManager->updateCurrentTabContent(text);
    ASSERT_TRUE(pane.editor().isFilling());

    pane.view->activateWindow();
    pane.findState.setPresented(true);
    QTest::keyClicks(pane.view->findBar()->field(), "needle");
    EXPECT_TRUE(pane.view->findBar()->statusLabel()->text().isEmpty());
    EXPECT_EQ(pane.editor().textCursor().selectedText(), QStringLiteral("needle"));
    // Breaks here are single line feeds, so editor positions and offsets in the text agree, and
    // the match ends exactly where the text does.
    EXPECT_EQ(pane.editor().textCursor().selectionEnd(), text.size());
    EXPECT_FALSE(pane.editor().isReadOnly());
}

TEST(EditorView, FollowsZoomAndThemeAndTabSwitches)
{
    Pane pane;
    pane.zoomState.zoomIn();
    EXPECT_EQ(pane.editor().font().pointSizeF(), 14);
    pane.theme.toggleTheme();
    EXPECT_EQ(pane.view->palette().color(QPalette::Window), ThemeColors::dark().editorBackground);
    EXPECT_EQ(pane.editor().palette().color(QPalette::Base), ThemeColors::dark().editorBackground);

    pane.tabManager->updateCurrentTabContent(QStringLiteral("first tab"));
    pane.view->activateWindow();
    // The view has the focus before the new tab is made, so that the editor can be expected to
    // have it afterwards.
    pane.view->setFocus();
    pane.tabManager->newTab();
    EXPECT_EQ(pane.editor().fileText(), QString());
    EXPECT_TRUE(pane.editor().hasFocus()) << "a new tab takes the keyboard";
    QTest::keyClicks(&pane.editor(), "second");
    pane.tabManager->selectTab(0);
    EXPECT_EQ(pane.editor().fileText(), QStringLiteral("first tab"));
    // The caret keeps its place, clamped to the shown text.
    QTest::keyClicks(&pane.editor(), "!");
    // Typing "second" left the caret at 6, and six units into "first tab" is the place between the
    // space and "tab".
    EXPECT_EQ(pane.tabManager->tabs()[0].content, QStringLiteral("first !tab"));
    EXPECT_EQ(pane.tabManager->tabs()[1].content, QStringLiteral("second"));
}

}
