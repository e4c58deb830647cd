#include "notes/document/note_editor_formatting.h"
#include "notes/ui/note_text_view_requests.h"

#include <QPlainTextEdit>
#include <QTest>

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
    QCoreApplication::processEvents();
    EXPECT_EQ(formatting.focusRequest(), noteA);

    // Not yet in a shown window: the request waits for a later update.
    NoteTextViewRequests::applyFocusRequest(formatting, &view, noteA);
    QCoreApplication::processEvents();
    EXPECT_EQ(formatting.focusRequest(), noteA);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    NoteTextViewRequests::applyFocusRequest(formatting, &view, noteA);
    EXPECT_EQ(formatting.focusRequest(), noteA) << "taken on the next turn of the event loop";
    QCoreApplication::processEvents();
    EXPECT_FALSE(formatting.focusRequest().has_value());
    QTRY_VERIFY(view.hasFocus());
}

}
