#include "text_editor/syntax/syntax_lexer.h"

#include "text_editor/syntax/code_lexer.h"
#include "text_editor/syntax/css_lexer.h"
#include "text_editor/syntax/json_lexer.h"
#include "text_editor/syntax/markup_lexer.h"
#include "text_editor/syntax/syntax_scanner.h"

namespace qm {

namespace {
class RunCollector final : public SyntaxSink {
public:
    QList<SyntaxRun> runs;
    void run(const SyntaxRun& run) override { runs.append(run); }
    bool lineStart(const SyntaxCheckpoint&) override { return true; }
};
}

void SyntaxLexer::lex(SyntaxLanguage language, QStringView text, const SyntaxCheckpoint& from,
                      SyntaxSink& sink)
{
    // A checkpoint from a longer text has nothing left to lex.
    if (from.position > text.size() || from.position < from.state.anchorBack())
        return;
    SyntaxScanner scanner(language, text, from, sink);
    switch (language) {
    case SyntaxLanguage::none:
        scanner.finish();
        return;
    case SyntaxLanguage::markup: {
        MarkupLexer markup(scanner, false);
        qsizetype i = scanner.start();
        if (scanner.startContext() == SyntaxScanner::Context::markupComment)
            i = markup.resumeComment(i);
        markup.lex(i);
        scanner.finish();
        return;
    }
    case SyntaxLanguage::json:
        JsonLexer(scanner).lex();
        return;
    case SyntaxLanguage::css:
        CssLexer(scanner).lex();
        return;
    case SyntaxLanguage::php:
    case SyntaxLanguage::javascript:
    case SyntaxLanguage::python:
    case SyntaxLanguage::swift:
        CodeLexer(scanner).lex();
        return;
    }
}

QList<SyntaxRun> SyntaxLexer::runs(SyntaxLanguage language, QStringView text)
{
    RunCollector collector;
    collector.runs.reserve(language == SyntaxLanguage::none ? 0 : text.size() / 16);
    lex(language, text, SyntaxCheckpoint(), collector);
    return collector.runs;
}

}
