#include "text_editor/syntax/syntax_lexer.h"

namespace {
class RunCollector final : public SyntaxSink {
public:
    QList<SyntaxRun> runs;
    void run(const SyntaxRun& run) override { runs.append(run); }
    bool lineStart(const SyntaxCheckpoint&) override { return true; }
};
}

void SyntaxLexer::lex(SyntaxLanguage, QStringView text, const SyntaxCheckpoint& from, SyntaxSink& sink)
{
    for (qsizetype i = from.position; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool isBreak = c == u'\n' || c == QChar(0x2029)
                             || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'));
        if (isBreak && !sink.lineStart(SyntaxCheckpoint{i + 1, SyntaxState(), 1}))
            return;
    }
}

QList<SyntaxRun> SyntaxLexer::runs(SyntaxLanguage language, QStringView text)
{
    RunCollector collector;
    lex(language, text, SyntaxCheckpoint(), collector);
    return collector.runs;
}
