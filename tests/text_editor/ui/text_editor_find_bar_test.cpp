/*
 * Checks that searching works on the file's own text although the editor shows a long line cut
 * into several blocks. A search goes from the bar's field through the find calls to the editor,
 * and the result is read back as offsets in the file, where the view's cuts don't exist but real
 * line breaks do. Each case gets a fresh window, so no caret or query carries over.
 */
#include "support/qt_printers.h"
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/text_editor_find_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace qm {

namespace {

struct FindBarWindow {
    explicit FindBarWindow(const QString& text)
    {
        // The window is the parent of the layout, editor and bar and deletes them, so the raw
        // pointers last as long as it does.
        auto* layout = new QVBoxLayout(&window);
        editor = new HighlightedSyntaxEditor(&window);
        findBar = new TextEditorFindBar(editor, &window);
        layout->addWidget(findBar);
        layout->addWidget(editor);
        HighlightedSyntaxEditor::Inputs inputs;
        inputs.text = text;
        editor->apply(inputs);
        window.resize(700, 500);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        findBar->present();
    }
    QWidget window;
    HighlightedSyntaxEditor* editor;
    TextEditorFindBar* findBar;
};

// One line of 6000 characters, which the view shows cut after 2048 and 4096,
// then a real CR LF and a short line.
QString longLineText()
{
    QString line(6000, QLatin1Char('a'));
    // Each replacement has the length of what it replaces, so the line stays 6000 long and the
    // offsets hold: the first word covers 2040 to 2054, across the cut at 2048, and the last
    // starts exactly at 4096.
    line.replace(2040, 14, QStringLiteral("NEEDLEHAYSTACK"));
    line.replace(3000, 10, QStringLiteral("PINCUSHION"));
    line.replace(4096, 6, QStringLiteral("THREAD"));
    return line + QStringLiteral("\r\nclosing words");
}

}

TEST(TextEditorFindBar, FindsInTheFilesTextWhereverTheViewCutsALongLine)
{
    enum class Step { next, previous };
    struct Case {
        const char* name;
        QString query;
        // Caret, start and end are offsets in the file's text, with CR LF counted as two. The
        // query "aa\nclosing" thus starts at 5998, passes the break at 6000 and 6001, and ends at
        // 6002 + 7 = 6009.
        qsizetype caret;
        Step step;
        qsizetype start;
        qsizetype end;
    };
    const QString text = longLineText();
    const std::vector<Case> cases = {
        {"a word straddling the first cut", QStringLiteral("needlehaystack"), 0, Step::next, 2040, 2054},
        {"a word wholly inside the second piece", QStringLiteral("pincushion"), 0, Step::next, 3000, 3010},
        {"backward across the cut", QStringLiteral("needlehaystack"), text.size(), Step::previous, 2040, 2054},
        {"a word right after a cut", QStringLiteral("thread"), 0, Step::next, 4096, 4102},
        {"a query spanning the real line break", QStringLiteral("aa\nclosing"), 0, Step::next, 5998, 6009},
        {"backward over the real line break", QStringLiteral("a\nclosing w"), text.size(), Step::previous, 5999, 6011},
    };
    for (const Case& c : cases) {
        FindBarWindow window(text);
        // Three pieces of the long line and the short line make four blocks.
        ASSERT_GE(window.editor->document()->blockCount(), 4) << "the long line is shown cut";
        // Equal ends set a bare caret, from which the search starts.
        window.editor->selectFileText({c.caret, c.caret});
        window.findBar->field()->setText(c.query);
        c.step == Step::next ? window.findBar->findNext() : window.findBar->findPrevious();

        // An empty status means a match was found; the lower-case queries match upper-case words,
        // so case is ignored.
        EXPECT_TRUE(window.findBar->statusLabel()->text().isEmpty()) << c.name;
        const HighlightedSyntaxEditor::FileSelection selected = window.editor->fileSelection();
        EXPECT_EQ(selected.start, c.start) << c.name;
        EXPECT_EQ(selected.end, c.end) << c.name;
    }
}

TEST(TextEditorFindBar, AMatchAfterACutIsSelectedFromTheCutOn)
{
    FindBarWindow window(longLineText());
    window.findBar->field()->setText(QStringLiteral("thread"));
    window.findBar->findNext();
    EXPECT_EQ(window.editor->textCursor().selectedText(), QStringLiteral("THREAD"));
    // Offset 4096 fits two places in the view, the end of the second piece and the start of the
    // third; a match must begin at the latter.
    EXPECT_EQ(window.editor->textCursor().block().position(), window.editor->textCursor().selectionStart())
        << "the selection starts on the piece after the cut, not at the end of the one before";
}

TEST(TextEditorFindBar, TheShownFieldHasItsClearButton)
{
    FindBarWindow window(QStringLiteral("some text"));
    ASSERT_TRUE(window.findBar->isVisible());
    EXPECT_TRUE(window.findBar->field()->isClearButtonEnabled());
}

}
