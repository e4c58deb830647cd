#include "note_views_fixture.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"

#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {

namespace {

class NoteEditorContentTest : public testing::Test {
protected:
    NoteEditorContentTest()
    {
        models.load(QStringLiteral("# Note\ntext"));
        content.onUserEdit = [this] { ++userEdits; };
        content.resize(800, 400);
    }
    void set(bool isEditing, bool isSplit, const QString& documentID = NoteModels::noteA())
    {
        content.setContent(documentID, isEditing, isSplit, ThemeColors::light(), 1.0);
    }

    NoteModels models;
    NoteEditorContent content{models.document, models.formatting, models.search};
    int userEdits = 0;
};

}

TEST_F(NoteEditorContentTest, SideBySideWinsOverEditing)
{
    using Layout = NoteEditorContent::Layout;
    struct Case {
        bool isEditing;
        bool isSplit;
        Layout layout;
    };
    const Case cases[] = {
        {false, false, Layout::preview},
        {true, false, Layout::editor},
        {false, true, Layout::sideBySide},
        {true, true, Layout::sideBySide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "editing " << c.isEditing << ", split " << c.isSplit);
        set(c.isEditing, c.isSplit);
        EXPECT_EQ(content.currentLayout(), c.layout);
        EXPECT_EQ(content.editor() != nullptr, c.layout != Layout::preview);
        EXPECT_EQ(content.preview() != nullptr, c.layout != Layout::editor);
        EXPECT_EQ(content.splitter() != nullptr, c.layout == Layout::sideBySide);
    }
}

TEST_F(NoteEditorContentTest, SideBySideIsSourceLeftPreviewRightNeitherBelow200)
{
    set(false, true);
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    QSplitter* split = content.splitter();
    ASSERT_EQ(split->count(), 2);
    EXPECT_EQ(split->widget(0), content.editor());
    EXPECT_EQ(split->widget(1), content.preview());
    split->setSizes({10, 790});
    EXPECT_GE(content.editor()->width(), 200);
    split->setSizes({790, 10});
    EXPECT_GE(content.preview()->width(), 200);
}

TEST_F(NoteEditorContentTest, AnotherNoteKeepsTheViewsAnotherLayoutReplacesThem)
{
    set(true, false);
    NoteMarkdownEditor* kept = content.editor();
    set(true, false, NoteModels::noteB());
    EXPECT_EQ(content.editor(), kept);
    EXPECT_EQ(content.editor()->documentID(), NoteModels::noteB());

    set(false, false, NoteModels::noteB());
    EXPECT_EQ(content.editor(), nullptr);
    set(true, false, NoteModels::noteB());
    EXPECT_NE(content.editor(), nullptr) << "a new editor";
}

TEST_F(NoteEditorContentTest, EditsInTheEditorReachTheWindow)
{
    set(true, false);
    content.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&content));
    QTest::keyClicks(content.editor()->textView(), QStringLiteral("ab"));
    EXPECT_EQ(userEdits, 2);
    EXPECT_TRUE(models.document.text().startsWith(QStringLiteral("ab")));
}

}
