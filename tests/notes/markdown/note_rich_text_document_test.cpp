#include "notes/markdown/note_markdown_converter.h"
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace qm {

namespace {

const QString note = QStringLiteral(
    "# Title\n"
    "Text with **bold**, *italic*, [a link](https://a.b) and <u>underline</u> ~~gone~~.\n"
    "\n"
    "- [ ] first\n"
    "  - [x] second\n"
    "3. numbered\n"
    "> quoted\n"
    "\n"
    "```\n"
    "code line\n"
    "\n"
    "after a blank line in code\n"
    "```\n"
    "---\n"
    "<span style='font-size: 20px'>sized</span> \u2028 separator\n");

}

TEST(NoteRichTextDocument, ADocumentGivesBackWhatWasWritten)
{
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(note, Qt::darkGray);
    QTextDocument document;
    NoteRichTextDocument::write(rendered, document);
    EXPECT_EQ(document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), rendered.string());

    const NoteAttributedString back = NoteRichTextDocument::read(document);
    EXPECT_EQ(back.string(), rendered.string());
    ASSERT_EQ(back.runs().size(), rendered.runs().size());
    EXPECT_TRUE(back == rendered);

    // The blank line inside the code block stays code, so the block is written back whole.
    const QString written = NoteMarkdownConverter::markdown(back);
    EXPECT_TRUE(written.contains(QStringLiteral("```\ncode line\n\nafter a blank line in code\n```\n")))
        << written.toStdString();
    // A line separator inside a paragraph stays where it was; only the font-size span is not written back.
    EXPECT_TRUE(written.endsWith(QString::fromUtf16(u"\n---\nsized \u2028 separator\n"))) << written.toStdString();
}

TEST(NoteRichTextDocument, QuoteLinesAreIndentedAndLinksAreAnchors)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("x\n> q\n[a](b)"), Qt::black), document);
    EXPECT_EQ(document.findBlockByNumber(0).blockFormat().leftMargin(), 0);
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().leftMargin(), NoteMarkdownRenderer::quoteIndent);

    QTextCursor cursor(document.findBlockByNumber(2));
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(cursor.charFormat().isAnchor());
    EXPECT_EQ(cursor.charFormat().anchorHref(), QStringLiteral("b"));
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 16);
}

TEST(NoteRichTextDocument, EveryQuoteLineAndOnlyThoseIsIndented)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("> a\n> b\n\nc\n> d\n- e\n> f"), Qt::black),
        document);
    const bool indented[] = {true, true, false, false, true, false, true};
    ASSERT_EQ(document.blockCount(), int(std::size(indented)));
    for (int line = 0; line < document.blockCount(); ++line) {
        EXPECT_EQ(document.findBlockByNumber(line).blockFormat().leftMargin(),
                  indented[line] ? NoteMarkdownRenderer::quoteIndent : 0)
            << "line " << line;
    }
}

TEST(NoteRichTextDocument, ALineChangedInPlaceIsWrittenBackWithItsNewState)
{
    QTextDocument document;
    NoteRichTextDocument::write(
        NoteMarkdownRenderer::renderAttributedString(QStringLiteral("- [ ] a\n    + [ ] b\n"), Qt::black), document);

    // What the preview does on a tick: the line's checked state and its box glyph.
    const QTextBlock line = document.findBlockByNumber(1);
    QTextCursor cursor(line);
    cursor.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
    QTextCharFormat checked;
    checked.setProperty(NoteRichTextDocument::checklistCheckedProperty, true);
    cursor.mergeCharFormat(checked);
    const int box = line.text().indexOf(QChar(0x2610));
    ASSERT_GE(box, 0);
    QTextCursor glyph(line);
    glyph.setPosition(line.position() + box);
    glyph.setPosition(line.position() + box + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat boxFormat = glyph.charFormat();
    glyph.insertText(QString(QChar(0x2611)), boxFormat);

    EXPECT_EQ(NoteMarkdownConverter::markdown(NoteRichTextDocument::read(document)),
              QStringLiteral("- [ ] a\n    + [x] b\n"));
}

}
