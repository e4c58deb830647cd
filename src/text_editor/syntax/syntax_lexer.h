#pragma once

#include "text_editor/syntax/syntax_language.h"
#include "text_editor/syntax/syntax_run.h"
#include "text_editor/syntax/syntax_state.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace qm {

// Receives what a lexer finds, in text order.
class SyntaxSink {
public:
    virtual ~SyntaxSink() = default;
    // A colored run (never `editorText`). Runs arrive in order, never overlap
    // and never cross a line start; adjacent runs of one role within a line are
    // merged.
    virtual void run(const SyntaxRun& run) = 0;
    // Every line start after the position lexing began at, in order. Returning
    // false stops lexing there; the runs reported so far then cover exactly the
    // text before the checkpoint's position.
    virtual bool lineStart(const SyntaxCheckpoint& checkpoint) = 0;

    // How many units apart a sink wants resume points inside lines (0: none).
    virtual qsizetype resumePointSpacing() const { return 0; }
    // A position inside a line where lexing can carry on from the checkpoint
    // as from a line start; the runs before it have been reported. Comes
    // about once per spacing where tokens allow it. Returning false stops
    // lexing, as at a line start.
    virtual bool resumePoint(const SyntaxCheckpoint& checkpoint)
    {
        Q_UNUSED(checkpoint);
        return true;
    }
    // The next resume point comes at the first place tokens allow past this
    // position. A sink may tie these places to the text, so that they fall
    // where they fell before an edit once lexing is past it.
    virtual qsizetype nextResumePointAfter(qsizetype position) const { return position + resumePointSpacing(); }
};

// The lexers: single forward passes over UTF-16 text that never fail.
//
// Re-coloring after an edit (positions in units; the edit replaced `removed`
// units at `p` by `added` units):
// 1. Resume from the last line start before the edit whose stored checkpoint
//    survivesEditAt(p) (the text's start always does): lex the new text from it.
// 2. Replace the runs of each line reached; at each later line start whose
//    line existed before the edit, stop when checkpoint.resumesAsBefore(stored
//    state of that line, p + added) holds. Otherwise store the new checkpoint.
// Lexing from a checkpoint gives exactly the runs and checkpoints a pass over
// the whole text gives from that position on. A very long line has no line
// starts to resume from: resume points inside it serve the same way.
class SyntaxLexer {
public:
    // Lexes `text` from the line start of `from` (a default checkpoint lexes
    // from the start of the text).
    static void lex(SyntaxLanguage language, QStringView text, const SyntaxCheckpoint& from,
                    SyntaxSink& sink);
    // The same, given only the text from `tailStart` on, which is at most
    // tailStartFor(from): lexing from a checkpoint reads nothing before its
    // anchor. Positions stay those of the whole text.
    static void lexTail(SyntaxLanguage language, QStringView tail, qsizetype tailStart,
                        const SyntaxCheckpoint& from, SyntaxSink& sink);
    static qsizetype tailStartFor(const SyntaxCheckpoint& from)
    {
        return std::max<qsizetype>(0, from.position - from.state.anchorBack());
    }

    // The runs of a whole text.
    static QList<SyntaxRun> runs(SyntaxLanguage language, QStringView text);
};

}
