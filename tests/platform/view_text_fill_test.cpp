/*
 * Fills a QTextDocument from one text in pieces of several sizes and checks that the paragraphs
 * match those of a fill done in one go. filledInSteps drives ViewTextFill until it reports its
 * end, testing progress after each unfinished step, and paragraphs reduces the result to strings
 * that can be compared.
 */
#include "platform/line_ending_map.h"
#include "platform/soft_line_break.h"
#include "platform/view_text_fill.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace qm {

namespace {

// Each paragraph's text, marked when a soft break comes before it.
QStringList paragraphs(const QTextDocument& document)
{
    QStringList list;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        list.append((SoftLineBreak::startsBlock(block) ? QStringLiteral("~") : QString()) + block.text());
    return list;
}

QStringList filledInSteps(const QString& text, qsizetype longestLine, qsizetype stepUnits)
{
    const LineEndingMap map(text, longestLine);
    QTextDocument document;
    quint64 number = 1;
    ViewTextFill fill(&document, text, map, [&] { return SoftLineBreak::format(number++); });
    int steps = 0;
    qsizetype filled = 0;
    while (!fill.fillStep(stepUnits)) {
        EXPECT_GT(fill.filledLength(), filled) << "each step adds text";
        filled = fill.filledLength();
        // A step ends after a whole line break or at a soft break: the last paragraph waits empty.
        EXPECT_TRUE(document.lastBlock().text().isEmpty()) << "after step " << steps;
        // Stops a fill that does not report its end. For an empty text the loop gives up at the
        // third unfinished step.
        if (++steps > text.size() + 2)
            break;
    }
    EXPECT_EQ(fill.filledLength(), text.size());
    // characterCount includes the separator after the last paragraph, so an empty document counts
    // 1 and matches a view length of 0.
    EXPECT_EQ(document.characterCount() - 1, map.viewLength(text.size()));
    return paragraphs(document);
}

}

TEST(ViewTextFill, FillingInStepsGivesTheParagraphsOfFillingAtOnce)
{
    const QString longLine = QStringLiteral("abc def, ghi jkl mno; ").repeated(6);
    const QString texts[] = {
        QString(),
        QStringLiteral("one line"),
        QStringLiteral("a\r\nb\nc\rd\u2029e\r\n\r\n\n"),
        QStringLiteral("\r\n\r\n\r"),
        longLine + QStringLiteral("\r\n") + longLine + longLine + QStringLiteral("\nend\r"),
        QStringLiteral("x\r\n") + longLine,
    };
    for (const QString& text : texts) {
        // One unit more than the text lets a single step take it whole, and keeps the step at 1
        // for an empty text.
        const QStringList atOnce = filledInSteps(text, 32, text.size() + 1);
        // A soft break adds a paragraph without adding a line to the map.
        EXPECT_EQ(atOnce.size(), LineEndingMap(text, 32).lineCount() + qsizetype(LineEndingMap(text, 32).softBreaks().size()));
        for (const qsizetype step : {1, 2, 3, 7, 40})
            EXPECT_EQ(filledInSteps(text, 32, step), atOnce) << "steps of " << step << " in " << text.toStdString();
    }
}

}
