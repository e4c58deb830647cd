#pragma once

#include <QtGlobal>

namespace qm {

// What a lexer needs to carry on from a line start: for two equal states and the
// same text from the state's anchor on, lexing gives the same runs.
//
// Some constructs are decided as a whole (a markup tag, a CSS rule segment); a
// line start inside one resumes by lexing again from the construct's start,
// `anchorBack()` units before the line start. The state is independent of where
// the line sits in the text, so it can be stored with a line and survive edits
// elsewhere.
class SyntaxState {
public:
    SyntaxState() = default;  // the state at the start of a text

    qsizetype anchorBack() const { return m_anchorBack; }
    // The checkpoint's lookahead, kept here too so that equal states also
    // promise equal lookaheads from there on.
    qsizetype lookahead() const { return m_lookahead; }

    bool operator==(const SyntaxState&) const = default;

private:
    friend class SyntaxScanner;

    qsizetype m_anchorBack = 0;
    qsizetype m_lookahead = 0;
    quint32 m_depth = 0;   // CSS block depth at the anchor
    quint8 m_context = 0;  // between tokens, or inside a token that spans lines
    quint8 m_mode = 0;     // PHP: outside or inside the PHP tags
    quint16 m_quote = 0;   // the quote of a string that spans lines
};

// The lexer's state at one line start. A line start is the position after a
// line feed, after a carriage return not followed by a line feed, or after
// U+2029; the end of a text ending in such a break is a line start too.
struct SyntaxCheckpoint {
    qsizetype position = 0;
    SyntaxState state;
    // How far past `position` the lexer looked to decide every run before
    // `position` and the state itself. A checkpoint recorded before an edit can
    // be resumed from after it when the edit starts at or after
    // position + lookahead; the checkpoint at 0 is always usable.
    qsizetype lookahead = 0;

    bool survivesEditAt(qsizetype editStart) const { return position + lookahead <= editStart; }

    // While re-lexing after an edit whose changed text ends at `changedEnd` (in
    // the new text), this checkpoint ends the work when its state equals the
    // state stored for the same line before the edit: every run from here on is
    // as before (shifted by the edit's change in length).
    bool resumesAsBefore(const SyntaxState& before, qsizetype changedEnd) const
    {
        return state == before && position - state.anchorBack() >= changedEnd;
    }

    bool operator==(const SyntaxCheckpoint&) const = default;
};

}
