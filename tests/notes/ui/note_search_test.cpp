/*
 * Types into the find bar and performs its searches on text views, checking the selection, the
 * match count and the focus. A key in the field changes the query in the shared NoteSearchModel,
 * the model announces a request, and NoteTextViewRequests performs it on the editor. The outcome
 * comes back through the model to the bar's status label. The last test goes without the bar and
 * hands requests straight to a rendered preview.
 */
#include "notes/document/note_search_model.h"
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/note_search.h"
#include "notes/ui/note_text_view_requests.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm {

class NoteSearchBarTest : public testing::Test {
protected:
    NoteSearchBarTest()
    {
        editor.setPlainText(QStringLiteral("An apple a day.\nAnother apple."));
        // Stands for the text view: performs each new request once.
        QObject::connect(&search, &NoteSearchModel::requestChanged, &editor, [this] {
            NoteTextViewRequests::perform(search, *search.request(), &editor);
        });
        // The owner ends the search in this callback. Counting the calls lets a test tell that
        // Escape and the close button both arrive here.
        bar.setOnClose([this] {
            ++closes;
            search.dismiss();
        });
        bar.show();
    }

    QString selected() const { return editor.textCursor().selectedText(); }
    int selectionStart() const { return editor.textCursor().selectionStart(); }

    // Declared before the bar, which is constructed from it and so is destroyed first.
    NoteSearchModel search;
    QTextEdit editor;
    NoteSearch bar{search};
    int closes = 0;
};

TEST_F(NoteSearchBarTest, TypingSelectsTheFirstMatchAndReturnSteps)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_TRUE(bar.field()->hasFocus());
    EXPECT_FALSE(bar.previousButton()->isEnabled());
    EXPECT_FALSE(bar.nextButton()->isEnabled());
    EXPECT_TRUE(bar.closeButton()->isEnabled());
    EXPECT_EQ(bar.field()->placeholderText(), QStringLiteral("Find in note"));

    // Case is ignored: "a" stands at 0, 3, 9, 12, 16 and 24, which makes six matches, the first
    // being the capital of "An".
    QTest::keyClicks(bar.field(), QStringLiteral("a"));
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_EQ(bar.status()->text(), QStringLiteral("1 of 6"));
    // "ap" is found only at 3 and 24, so the selection has to leave position 0, where the shorter
    // query matched.
    QTest::keyClicks(bar.field(), QStringLiteral("p"));
    EXPECT_EQ(selectionStart(), 3);
    EXPECT_EQ(selected(), QStringLiteral("ap"));
    EXPECT_EQ(bar.status()->text(), QStringLiteral("1 of 2"));
    EXPECT_TRUE(bar.nextButton()->isEnabled());

    QTest::keyClick(bar.field(), Qt::Key_Return);
    EXPECT_EQ(bar.status()->text(), QStringLiteral("2 of 2"));
    EXPECT_EQ(selectionStart(), 24);
    // There are two matches, so a step past the second wraps to the first; the previous button
    // then wraps the other way.
    QTest::keyClick(bar.field(), Qt::Key_Return);
    EXPECT_EQ(bar.status()->text(), QStringLiteral("1 of 2"));

    bar.previousButton()->click();
    EXPECT_EQ(bar.status()->text(), QStringLiteral("2 of 2"));
    bar.nextButton()->click();
    EXPECT_EQ(bar.status()->text(), QStringLiteral("1 of 2"));
    EXPECT_FALSE(editor.hasFocus()) << "finding does not move the focus";
}

TEST_F(NoteSearchBarTest, NoMatchKeepsTheSelectionAndEscapeCloses)
{
    // Position 5 is neither the start of the text nor a match, so a search that moved the caret
    // would show.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(5);
    editor.setTextCursor(cursor);

    QTest::keyClicks(bar.field(), QStringLiteral("zz"));
    EXPECT_EQ(bar.status()->text(), QStringLiteral("No Matches"));
    EXPECT_EQ(selectionStart(), 5);

    QTest::keyClick(bar.field(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(bar.field()->text().isEmpty());
    EXPECT_EQ(bar.status()->text(), QString());
    EXPECT_EQ(search.matchCount(), 0);
    EXPECT_EQ(selectionStart(), 5);

    // The bar is still there after Escape, as hiding it is not done by this callback, and a second
    // close is reported again.
    bar.closeButton()->click();
    EXPECT_EQ(closes, 2);
}

TEST(NoteRichTextDocument, FindSelectsMatchesInTheShownPreview)
{
    QTextEdit preview;
    preview.setReadOnly(true);
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("# Milk\n- [ ] buy **milk**\n> milk"), Qt::black),
        *preview.document());
    NoteSearchModel search;
    search.setQuery(QStringLiteral("MILK"));
    const auto find = [&](NoteSearchDirection direction, bool fromStart) {
        // Each call builds a request with an id of its own, so repeating a direction counts as a
        // new step.
        NoteTextViewRequests::perform(search, {QUuid::createUuid(), QStringLiteral("MILK"), direction, fromStart}, &preview);
        return preview.textCursor();
    };
    QTextCursor found = find(NoteSearchDirection::next, true);
    EXPECT_EQ(found.selectedText(), QStringLiteral("Milk"));
    EXPECT_EQ(search.statusText(), QStringLiteral("1 of 3"));
    // The three matches lie in blocks 0, 1 and 2. The steps go from 0 to 1, back to 0, and then
    // backwards past the start to 2.
    found = find(NoteSearchDirection::next, false);
    EXPECT_EQ(found.block().blockNumber(), 1);
    EXPECT_EQ(found.selectedText(), QStringLiteral("milk"));
    found = find(NoteSearchDirection::previous, false);
    EXPECT_EQ(found.block().blockNumber(), 0);
    found = find(NoteSearchDirection::previous, false);
    EXPECT_EQ(found.block().blockNumber(), 2) << "wraps to the last match";
}

}
