#pragma once

#include "text_editor/syntax/syntax_lexer.h"

#include <algorithm>
#include <limits>

namespace qm {

// The shared machinery of the lexers: it reports runs in text order, splits them
// at line starts and gives each line start the state needed to lex on from it.
//
// A lexer calls paint() as it moves forward; every unit between the last painted
// position and the new one takes the given role. It paints up to a token's start
// before it looks past it or changes its own state, so that the line starts
// before the token get the state they lie in and a lookahead no longer than
// what decided them. Before a token that spans lines it declares how a line
// start inside it resumes: by continuing the token (beginContinuation) or by
// lexing the whole construct again from its start (beginAnchor).
class SyntaxScanner {
public:
    enum class Context : quint8 {
        between,        // between tokens
        anchored,       // inside a construct lexed again from its start
        markupComment,  // inside "<!--", looking for "-->"
        blockComment,   // inside "/*", looking for "*/"
        lineComment,    // inside a line comment, looking for the line's end
        string,         // inside a string opened by the state's quote
        tripleString,   // inside a Python triple-quoted string
    };

    SyntaxScanner(SyntaxLanguage language, QStringView text, const SyntaxCheckpoint& from,
                  SyntaxSink& sink);

    const char16_t* const text;
    const qsizetype size;
    const SyntaxLanguage language;

    // Where lexing begins, and inside which token when it resumes within one.
    qsizetype start() const { return m_start; }
    Context startContext() const { return m_startContext; }
    char16_t startQuote() const { return m_startQuote; }

    // The lexers' own state between tokens.
    quint8 mode = 0;
    quint32 depth = 0;

    bool stopped() const { return m_stopped; }
    void paint(qsizetype end, SyntaxRole role)
    {
        if (end <= m_nextStop) {
            if (m_cursor < end) {
                addRun(m_cursor, end, role);
                m_cursor = end;
            }
            return;
        }
        paintPastStop(end, role);
    }
    // Inside a token that may be long, a position where it could be painted
    // up to so that a resume point can follow.
    bool wantsResumePointAt(qsizetype position) const { return position > m_nextResume; }
    // The lexer looked at the unit at `position` (`size` for the end of the text)
    // to decide something before the next line start.
    void see(qsizetype position);

    void beginAnchor(qsizetype position);
    void endAnchor() { m_anchor = -1; }
    void beginContinuation(Context context, qsizetype tokenStart, char16_t quote = 0);
    void endContinuation() { m_context = Context::between; }

    // Token bodies that may span lines; each paints up to the token's end and
    // returns it.
    qsizetype blockComment(qsizetype tokenStart, qsizetype from);
    qsizetype lineComment(qsizetype tokenStart, qsizetype from);
    qsizetype quotedString(qsizetype tokenStart, qsizetype from, char16_t quote, bool endsAtLineFeed);
    qsizetype tripleString(qsizetype tokenStart, qsizetype from, char16_t quote);

    // Paints the rest of the text and hands over the last run.
    void finish();

private:
    void paintPastStop(qsizetype end, SyntaxRole role);
    void paintOverBreaks(qsizetype end, SyntaxRole role);
    void reportResumePoint(qsizetype position);
    void stop();
    void updateNextStop() { m_nextStop = std::min(m_nextBreak, m_nextResume); }
    qsizetype stringStep(qsizetype at);
    qsizetype nextBreak(qsizetype from) const;
    void addRun(qsizetype start, qsizetype end, SyntaxRole role)
    {
        if (role == SyntaxRole::editorText || start >= end)
            return;
        if (m_pending.length > 0 && m_pending.end() == start && m_pending.role == role)
            m_pending.length = end - m_pending.start;
        else
            startRun(start, end, role);
    }
    void startRun(qsizetype start, qsizetype end, SyntaxRole role);
    void flush();
    void reportLineStart(qsizetype position);
    SyntaxState stateAt(qsizetype position) const;

    SyntaxSink& m_sink;
    qsizetype m_start = 0;
    Context m_startContext = Context::between;
    char16_t m_startQuote = 0;
    qsizetype m_reportFrom = 0;
    qsizetype m_cursor = 0;
    // The first line break at or after the cursor, or the end of the text, or
    // (holding no break) where the scan for one stopped looking.
    qsizetype m_nextBreak = 0;
    // Painting past this wants a resume point first.
    qsizetype m_nextResume = 0;
    // The nearer of the two: painting up to it needs no other work.
    qsizetype m_nextStop = 0;
    qsizetype m_resumeSpacing = 0;
    qsizetype m_lastPoint = 0;
    qsizetype m_reach = 0;
    bool m_stopped = false;
    SyntaxRun m_pending;

    qsizetype m_anchor = -1;
    quint8 m_anchorMode = 0;
    quint32 m_anchorDepth = 0;
    Context m_context = Context::between;
    qsizetype m_tokenStart = 0;
    char16_t m_quote = 0;
};

}
