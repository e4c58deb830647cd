/*
 * Drives a real, shown editor and reads back what its ruler would paint, so numbering is checked
 * after layout and wrapping. Each test sets text through the small fixture, lets pending events
 * run, then compares the visible labels or the ruler's width with values worked out from the text
 * and font.
 */
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/line_number_ruler_view.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace qm {

namespace {

struct Gutter {
    Gutter()
    {
        editor.resize(400, 300);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    void setText(const QString& text)
    {
        HighlightedSyntaxEditor::Inputs inputs;
        inputs.text = text;
        editor.apply(inputs);
        // Runs the queued events before returning, so the labels read next belong to the new text.
        QCoreApplication::processEvents();
    }
    QList<int> numbers() const
    {
        QList<int> numbers;
        for (const auto& label : editor.ruler()->visibleLabels())
            numbers.append(label.number);
        return numbers;
    }
    HighlightedSyntaxEditor editor;
};

// The widest number is taken as a run of eights in the editor's font, rounded up to a whole pixel,
// plus 20 px of fixed space.
int expectedThickness(const QFont& font, int digits)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(QString(digits, QLatin1Char('8'))))) + 20;
}

}

TEST(LineNumberRulerView, NumbersEveryLineIncludingTheEmptyLastOne)
{
    struct Case {
        const char* name;
        QString text;
        QList<int> numbers;
    };
    const Case cases[] = {
        {"empty text", QString(), {1}},
        {"two lines", QStringLiteral("a\nb"), {1, 2}},
        {"two lines and a final break", QStringLiteral("a\nb\n"), {1, 2, 3}},
        {"CR LF and CR breaks", QStringLiteral("a\r\nb\rc"), {1, 2, 3}},
        {"a wrapped line has one number", QString(400, QLatin1Char('w')) + QStringLiteral(" x\ny"), {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gutter gutter;
        gutter.setText(c.text);
        EXPECT_EQ(gutter.numbers(), c.numbers);
    }
}

TEST(LineNumberRulerView, AWrappedLineIsNumberedOnItsFirstRow)
{
    Gutter gutter;
    gutter.setText(QString(400, QLatin1Char('w')) + QStringLiteral(" x\ny"));
    const auto labels = gutter.editor.ruler()->visibleLabels();
    ASSERT_EQ(labels.size(), 2);
    const qreal rowHeight = QFontMetricsF(gutter.editor.font()).lineSpacing();
    // The 400 characters need more than two rows in the 400 px window, so a label centred on the
    // wrapped line or placed on its second row would leave too small a gap.
    EXPECT_GT(labels[1].centreY - labels[0].centreY, 2 * rowHeight) << "line 2 starts below the wrapped rows";
}

TEST(LineNumberRulerView, WidensWhenTheLineCountGainsADigit)
{
    Gutter gutter;
    const QFont font = gutter.editor.font();
    // Fifty breaks make 51 lines, which need two digits, yet the ruler keeps room for three.
    gutter.setText(QStringLiteral("x\n").repeated(50));
    EXPECT_EQ(gutter.editor.ruler()->ruleThickness(), expectedThickness(font, 3)) << "at least three digits";
    gutter.setText(QStringLiteral("x\n").repeated(998));
    EXPECT_EQ(gutter.editor.ruler()->ruleThickness(), expectedThickness(font, 3)) << "999 lines";
    QTest::keyClick(&gutter.editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&gutter.editor, Qt::Key_Return);
    EXPECT_EQ(gutter.editor.ruler()->ruleThickness(), expectedThickness(font, 4)) << "1000 lines";
    EXPECT_EQ(gutter.editor.ruler()->width(), gutter.editor.ruler()->ruleThickness());
}

TEST(LineNumberRulerView, ScrollingShowsTheNumbersOfTheLinesInView)
{
    Gutter gutter;
    gutter.setText(QStringLiteral("line\n").repeated(500));
    ASSERT_EQ(gutter.numbers().first(), 1);
    gutter.editor.verticalScrollBar()->setValue(200);
    QCoreApplication::processEvents();
    const QList<int> numbers = gutter.numbers();
    ASSERT_FALSE(numbers.isEmpty());
    // The bound is loose: it proves the labels followed the scroll bar without fixing the exact
    // first line.
    EXPECT_GT(numbers.first(), 150);
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
}

}
