// A note's Markdown on its way to the preview and back: the block parser, the
// renderer, the preview's text document and the converter.
#include "fuzz_support.h"

#include "notes/markdown/note_markdown_block.h"
#include "notes/markdown/note_markdown_converter.h"
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    Fuzz::startGuiApplication();
    const QString markdown = Fuzz::text(data, size);
    const QList<NoteMarkdownBlock> blocks = NoteMarkdownBlock::parse(markdown);
    for (qsizetype i = 0; i < blocks.size(); ++i)
        NoteMarkdownBlock::isBlankLineAfterQuote(i, blocks);

    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
    QTextDocument document;
    NoteRichTextDocument::write(rendered, document);
    const NoteAttributedString readBack = NoteRichTextDocument::read(document);
    NoteMarkdownConverter::markdown(rendered);
    NoteMarkdownConverter::markdown(readBack);
    return 0;
}
