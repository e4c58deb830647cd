// The notes window inside the real main window: the menu commands reach it.
#include "test_app.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/note_search.h"
#include "notes/ui/note_view.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"
#include "shell/content_view.h"
#include "state/find_state.h"
#include "state/zoom_state.h"

#include <QPushButton>

namespace qm {

namespace {

// The application showing the notes pane on a notes folder holding a.md.
struct NotesApp : TestApp {
    // The folder bookmark and the pane choice are stored before the window is shown, because
    // showing it loads the notes folder. The wait for activation matters for focus(): a widget has
    // the keyboard focus only in an active window.
    NotesApp()
    {
        notes = folder.filePath(QStringLiteral("Notes"));
        TestFiles::makeFolder(notes);
        TestFiles::writeIn(notes, QStringLiteral("a.md"), "one\ntwo\n");
        settings.store().setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(notes));
        settings.store().setValue(QStringLiteral("showsNotesView"), true);
        showWindow().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&app.mainWindow()));
        view = app.mainWindow().findChild<NoteView*>();
    }
    void press(const char* keys)
    {
        QTest::keySequence(&app.mainWindow(), QKeySequence(QString::fromLatin1(keys)));
        QCoreApplication::processEvents();
    }
    QString note() { return app.notesWorkspace().document().text(); }
    // Waits until the focus has really arrived, as a command sent earlier could act on another
    // widget.
    void focus(QWidget* widget)
    {
        widget->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
    }

    QString notes;
    // Stays null if the window holds no NoteView, so the tests assert it before use.
    NoteView* view = nullptr;
};

}

TEST(NotesPane, IndentSelectionEditsTheSourceAndLeavesThePreviewAlone)
{
    NotesApp app;
    ASSERT_NE(app.view, nullptr);
    ASSERT_TRUE(app.app.notesWorkspace().hasSelectedNote());
    // The note opens in its preview, so the first Ctrl+] meets a read-only view and must leave the
    // text as it was.
    app.focus(app.view->editorContent()->preview()->textView());
    app.press("Ctrl+]");
    EXPECT_EQ(app.note(), QStringLiteral("one\ntwo\n")) << "the preview is read-only";

    app.view->toggleEditing(app.app.notesWorkspace().selectedNoteURL());
    MarkdownTextView* editor = app.view->editorContent()->editor()->textView();
    app.focus(editor);
    QTextCursor caret = editor->textCursor();
    // Position 5 is inside "two", which starts at 4, so only the second line is indented.
    caret.setPosition(5);
    editor->setTextCursor(caret);
    app.press("Ctrl+]");
    EXPECT_EQ(app.note(), QStringLiteral("one\n    two\n"));
    // The file is written some time after the edit, so the test polls it instead of reading it
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TestFiles::read(app.notes + QStringLiteral("/a.md")) == "one\n    two\n"; }))
        << "saved like typing";
}

TEST(NotesPane, FindOpensTheNotesFindBarAndZoomScalesTheNote)
{
    NotesApp app;
    ASSERT_NE(app.view, nullptr);
    app.press("Ctrl+F");
    EXPECT_TRUE(app.view->noteSearch().isPresented());
    EXPECT_TRUE(app.view->findBar()->isVisible());

    // Switches to editing first, since the font checked below belongs to the source editor.
    app.view->toggleEditing(app.app.notesWorkspace().selectedNoteURL());
    app.press("Ctrl++");
    // One zoom step takes the size from 12 to 14, and the note scales by that ratio rather than
    // taking 14 as its own size.
    EXPECT_DOUBLE_EQ(app.view->fontScale(), 14.0 / 12.0);
    EXPECT_DOUBLE_EQ(app.view->editorContent()->editor()->textView()->font().pointSizeF(),
                     NoteMarkdownEditor::baseFontSize * 14.0 / 12.0);
    app.press("Ctrl+0");
    EXPECT_DOUBLE_EQ(app.view->fontScale(), 1.0);
}

}
