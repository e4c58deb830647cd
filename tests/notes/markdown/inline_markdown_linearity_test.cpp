// Inputs on which a quadratic inline parser would take minutes; a linear one
// takes milliseconds. No timing is asserted: the test's ctest TIMEOUT (see
// CMakeLists.txt) fails it when the parser loses its linearity.
#include "notes/markdown/inline_markdown_parser.h"
#include "notes/markdown/note_markdown_renderer.h"

#include "pathological_markdown.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

constexpr qsizetype kSize = 1'000'000;

}

TEST(InlineMarkdownLinearity, PathologicalInputsParseInOnePass)
{
    for (const PathologicalMarkdown& input : pathologicalMarkdown) {
        const QString text = input.make(kSize);
        const NoteAttributedString parsed = InlineMarkdownParser::parse(text);
        // Nothing is lost: every character shows, as text or as a marker kept literally.
        EXPECT_GT(parsed.length(), 0) << input.name;
        EXPECT_LE(parsed.length(), text.size()) << input.name;
    }
}

TEST(InlineMarkdownLinearity, AParagraphOfMarkersRendersInOnePass)
{
    const QString note = QStringLiteral("~~a~~ <u>b</u> ").repeated(kSize / 15);
    EXPECT_GT(NoteMarkdownRenderer::renderAttributedString(note, Qt::black).length(), 0);
}

}
