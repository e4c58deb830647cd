// The inline Markdown of one line or paragraph.
#include "fuzz_support.h"

#include "notes/markdown/inline_markdown_parser.h"
#include "notes/markdown/note_markdown_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qm;
    const QString text = Fuzz::text(data, size);
    InlineMarkdownParser::parse(text);
    NoteMarkdownRenderer::renderInline(text);
    return 0;
}
