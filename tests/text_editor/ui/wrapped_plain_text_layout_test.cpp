#include "support/qt_printers.h"
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/syntax_coloring.h"
#include "text_editor/ui/wrapped_plain_text_layout.h"

#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace qm {

namespace {

// The union of what the viewport painted since the last reset.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

std::unique_ptr<HighlightedSyntaxEditor> shownEditor(const QString& text, const QString& language)
{
    auto editor = std::make_unique<HighlightedSyntaxEditor>();
    editor->resize(500, 400);
    HighlightedSyntaxEditor::Inputs inputs;
    inputs.text = text;
    inputs.language = language;
    inputs.lineNumberColor = inputs.themeColors.lineNumbers;
    editor->apply(inputs);
    editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    return editor;
}

// Where each line of a paragraph starts in its text and sits in the view.
struct LineBox {
    int textStart;
    int textLength;
    QRectF rect;
    bool operator==(const LineBox&) const = default;
};

void PrintTo(const LineBox& box, std::ostream* out)
{
    *out << "{" << box.textStart << "+" << box.textLength << " at " << box.rect.x() << "," << box.rect.y() << " "
         << box.rect.width() << "x" << box.rect.height() << "}";
}

std::vector<LineBox> lineBoxes(const QTextBlock& block)
{
    std::vector<LineBox> boxes;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        boxes.push_back({line.textStart(), line.textLength(), line.rect()});
    }
    return boxes;
}

// The editor as drawn, with the numbers and without the caret.
QImage looks(HighlightedSyntaxEditor& editor)
{
    editor.setCursorWidth(0);
    return editor.grab().toImage();
}

QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i % 10);
    return text;
}

}

// Typing inside one line lays out that line alone: the edited editor must
// show what a fresh one with the same text shows, repaint the line, and,
// when the line gained or lost a row, repaint the lines after it moved.
TEST(WrappedPlainTextLayout, AnEditInOneLineLaysItOutAndRepaintsWhatMoved)
{
    struct Case {
        const char* name;
        QString text;
        int line;      // the edited line, 0-based
        int column;    // where the caret goes in it
        QString typed; // keys typed there
        int backspaces;
        int rowChange; // the sign of the change in the edited line's rows
    };
    // A line of 60 words wraps into several rows at 500 pixels: twelve more
    // words add a row, sixty units fewer take one away.
    const QString wrapped = words(60);
    // More lines than the view shows, so the scroll bar follows the rows.
    QString tail;
    for (int i = 0; i < 40; ++i)
        tail += QStringLiteral("\nline %1").arg(i);
    const QString code = QStringLiteral("var a = 1; // one\nvar text = \"%1\";\nvar b = 2;\n").arg(words(50));
    const Case cases[] = {
        {"typing adds a row", QStringLiteral("first\n") + wrapped + tail, 1,
         int(wrapped.size()), words(12), 0, 1},
        {"deleting removes a row", QStringLiteral("first\n") + wrapped + tail, 1,
         int(wrapped.size()), QString(), 60, -1},
        // Words move between rows; the row count stays.
        {"typing at the start moves words", QStringLiteral("first\n") + wrapped + tail, 1, 0,
         QStringLiteral("xy"), 0, 0},
        {"typing in a short line", QStringLiteral("one\ntwo\nthree\n"), 1, 3, QStringLiteral("zz"), 0, 0},
        {"a string opened in colored code", code, 1, 12, QStringLiteral("\""), 0, 0},
        {"a comment closed in colored code", code, 0, 0, QStringLiteral("//"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString language = c.text == code ? QStringLiteral("javascript") : QString();
        auto editor = shownEditor(c.text, language);
        ASSERT_NE(qobject_cast<WrappedPlainTextLayout*>(editor->document()->documentLayout()), nullptr);
        QTextBlock block = editor->document()->findBlockByNumber(c.line);
        const QTextBlock next = block.next();
        const int rowsBefore = block.layout()->lineCount();
        const qreal nextTopBefore = editor->lineGeometry(next).top();
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + c.column);
        editor->setTextCursor(cursor);
        QCoreApplication::processEvents();

        PaintedRegion painted(editor->viewport());
        QTest::keyClicks(editor.get(), c.typed);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(editor.get(), Qt::Key_Backspace);
        block = editor->document()->findBlockByNumber(c.line);
        const int rowsGained = block.layout()->lineCount() - rowsBefore;
        EXPECT_EQ((rowsGained > 0) - (rowsGained < 0), c.rowChange);
        EXPECT_EQ(block.lineCount(), block.layout()->lineCount());
        const qreal rowHeight = block.layout()->lineAt(0).height();
        EXPECT_DOUBLE_EQ(editor->lineGeometry(next).top() - nextTopBefore, rowsGained * rowHeight);

        // Repainted: the line, and what moved below it.
        const QRect viewport = editor->viewport()->rect();
        QRect mustPaint = editor->lineGeometry(block).toAlignedRect();
        if (rowsGained != 0)
            mustPaint.setBottom(viewport.bottom());
        mustPaint &= viewport;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (QRegion(mustPaint) - painted.region).isEmpty(); }));

        // Rows, text and colors as a fresh view of the same text shows them.
        auto fresh = shownEditor(editor->fileText().toString(), language);
        for (QTextBlock a = editor->document()->begin(), b = fresh->document()->begin(); a.isValid();
             a = a.next(), b = b.next()) {
            ASSERT_TRUE(b.isValid());
            // Lines off screen may be laid out in one view and not yet in the other.
            if (a.layout()->lineCount() > 0 && b.layout()->lineCount() > 0) {
                EXPECT_EQ(lineBoxes(a), lineBoxes(b)) << "line " << a.blockNumber();
            }
            EXPECT_EQ(SyntaxColoring::lineFormats(a), SyntaxColoring::lineFormats(b)) << "line " << a.blockNumber();
        }
        if (!language.isEmpty()) {
            EXPECT_FALSE(SyntaxColoring::lineFormats(block).isEmpty()) << "the edited line shows its colors";
        }
        EXPECT_EQ(editor->verticalScrollBar()->maximum(), fresh->verticalScrollBar()->maximum());
        EXPECT_EQ(looks(*editor), looks(*fresh));
    }
}

}
