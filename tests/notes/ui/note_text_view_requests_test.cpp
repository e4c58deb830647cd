/*
 * Checks how requests kept in the models reach a text view: a focus request from
 * NoteEditorFormatting and a find request from NoteSearchModel. A focus request stays in the
 * formatting object until a shown view of the named note takes it, so it can be offered again at
 * each update. The find test runs one template on both the source editor and a rich text view and
 * measures the room around the match.
 */
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_text_view_requests.h"
#include "support/eventually.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>

#include <type_traits>

#include <gtest/gtest.h>

namespace qm {

namespace {

const QString noteA = QStringLiteral("/notes/a.md");
const QString noteB = QStringLiteral("/notes/b.md");

}

TEST(NoteTextViewRequests, FocusGoesToTheNamedNotesViewOnceItIsShown)
{
    NoteEditorFormatting formatting;
    QPlainTextEdit view;
    formatting.setFocusRequest(noteA);

    // Another note's view ignores it.
    NoteTextViewRequests::applyFocusRequest(formatting, &view, noteB);
    // Runs anything put off to the event loop, so that a request still present afterwards was
    // really left alone.
    QCoreApplication::processEvents();
    EXPECT_EQ(formatting.focusRequest(), noteA);

    // Not yet in a shown window: the request waits for a later update.
    NoteTextViewRequests::applyFocusRequest(formatting, &view, noteA);
    QCoreApplication::processEvents();
    EXPECT_EQ(formatting.focusRequest(), noteA);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The same call as before now succeeds, as the view is on screen. The request is cleared in
    // the next turn of the event loop, and the focus may follow later still.
    NoteTextViewRequests::applyFocusRequest(formatting, &view, noteA);
    EXPECT_EQ(formatting.focusRequest(), noteA) << "taken on the next turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_FALSE(formatting.focusRequest().has_value());
    ASSERT_EVENTUALLY(view.hasFocus());
}

namespace {

// Finds "target" on line 150 of 300 in the view and says how many whole
// lines show below and above the match.
template <typename View>
std::pair<int, int> linesAroundFoundMatch(View& view)
{
    QStringList lines;
    // The target is in the middle, with 150 lines before it and 149 after, so neither end of the
    // text limits how far the view can scroll.
    for (int i = 0; i < 300; ++i)
        lines.append(i == 150 ? QStringLiteral("the target line") : QStringLiteral("line %1").arg(i));
    const QString text = lines.join(QLatin1Char('\n'));
    if constexpr (std::is_same_v<View, MarkdownTextView>) {
        view.noteText = [&text] { return QStringView(text); };
        view.cutLines(text);
        view.fillCutText(text);
    } else {
        view.setPlainText(text);
    }
    // At 300 pixels high the view holds only a small part of the 300 lines, so the match must be
    // scrolled to.
    view.resize(400, 300);
    view.show();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    NoteSearchModel search;
    search.setQuery(QStringLiteral("target"));
    search.search(NoteSearchDirection::next, true);
    EXPECT_TRUE(search.request().has_value());
    if constexpr (std::is_same_v<View, MarkdownTextView>)
        NoteTextViewRequests::perform(search, *search.request(), &view, text);
    else
        NoteTextViewRequests::perform(search, *search.request(), &view);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("target"));
    // The rectangle is in viewport coordinates, so its top is the room above the match in pixels.
    // Division drops partial lines: with a spacing of 15, 40 pixels give 2 lines.
    const QRect match = view.cursorRect();
    const int line = view.fontMetrics().lineSpacing();
    return {(view.viewport()->height() - match.bottom()) / line, match.top() / line};
}

}

TEST(NoteTextViewRequests, FindShowsTheMatchWithLinesAroundItInBothViews)
{
    MarkdownTextView source;
    const auto [belowInSource, aboveInSource] = linesAroundFoundMatch(source);
    EXPECT_GE(belowInSource, 2) << "in the source editor";
    EXPECT_GE(aboveInSource, 2) << "in the source editor";

    QTextEdit preview;
    const auto [belowInPreview, aboveInPreview] = linesAroundFoundMatch(preview);
    EXPECT_GE(belowInPreview, 2) << "in the preview";
    EXPECT_GE(aboveInPreview, 2) << "in the preview";
}

}
