/*
 * Sets up a scanner for a text and a checkpoint and hands it to the lexer for the language, which
 * reports to the caller's sink. A tail of a text goes the same way: its checkpoint is moved to
 * local positions, and an adapter moves the reported ones back. Coloring a whole text is a pass
 * from the default checkpoint into a list.
 */
#include "text_editor/syntax/syntax_lexer.h"

#include "text_editor/syntax/code_lexer.h"
#include "text_editor/syntax/css_lexer.h"
#include "text_editor/syntax/json_lexer.h"
#include "text_editor/syntax/markup_lexer.h"
#include "text_editor/syntax/syntax_scanner.h"

namespace qm {

namespace {
// Keeps the runs and lets lexing go on at every line start, so a pass reaches the end of the text.
class RunCollector final : public SyntaxSink {
public:
    QList<SyntaxRun> runs;
    void run(const SyntaxRun& run) override { runs.append(run); }
    bool lineStart(const SyntaxCheckpoint&) override { return true; }
};

// Passes on what a lexer finds in a tail of a text at the whole text's positions.
class ShiftedSink final : public SyntaxSink {
public:
    ShiftedSink(SyntaxSink& sink, qsizetype shift)
        : m_sink(sink)
        , m_shift(shift)
    {
    }
    void run(const SyntaxRun& run) override { m_sink.run({run.start + m_shift, run.length, run.role}); }
    bool lineStart(const SyntaxCheckpoint& checkpoint) override { return m_sink.lineStart(shifted(checkpoint)); }
    // A distance, not a position, so it is passed on unshifted.
    qsizetype resumePointSpacing() const override { return m_sink.resumePointSpacing(); }
    bool resumePoint(const SyntaxCheckpoint& checkpoint) override { return m_sink.resumePoint(shifted(checkpoint)); }
    qsizetype nextResumePointAfter(qsizetype position) const override
    {
        // Converts both ways: with a shift of 1000, local 50 is asked as 1050, and an answer of
        // 1200 comes back as 200.
        return m_sink.nextResumePointAfter(position + m_shift) - m_shift;
    }

private:
    SyntaxCheckpoint shifted(SyntaxCheckpoint checkpoint) const
    {
        checkpoint.position += m_shift;
        return checkpoint;
    }

    SyntaxSink& m_sink;
    const qsizetype m_shift;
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
        // MarkupLexer::lex() expects to start between tokens, so an open comment has to be
        // finished first. The scanner is finished here because MarkupLexer does not do it, unlike
        // JsonLexer and CssLexer.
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

void SyntaxLexer::lexTail(SyntaxLanguage language, QStringView tail, qsizetype tailStart, const SyntaxCheckpoint& from,
                          SyntaxSink& sink)
{
    Q_ASSERT(tailStart >= 0 && tailStart <= tailStartFor(from));
    if (tailStart == 0) {
        lex(language, tail, from, sink);
        return;
    }
    // Only the position is moved; the state gives its anchor as a distance back from it. With
    // position 5000 and anchorBack() 40, a tail from 4960 gets local position 40 and its anchor at
    // 0.
    SyntaxCheckpoint local = from;
    local.position -= tailStart;
    ShiftedSink shifted(sink, tailStart);
    lex(language, tail, local, shifted);
}

QList<SyntaxRun> SyntaxLexer::runs(SyntaxLanguage language, QStringView text)
{
    RunCollector collector;
    // A rough guess of one run per 16 units, which only saves reallocations; the list still grows
    // when there are more.
    collector.runs.reserve(language == SyntaxLanguage::none ? 0 : text.size() / 16);
    lex(language, text, SyntaxCheckpoint(), collector);
    return collector.runs;
}

}
