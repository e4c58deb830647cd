#include "text_editor/syntax/syntax_scanner.h"

#include "text_editor/syntax/syntax_characters.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>

namespace qm {

#endif

using namespace SyntaxCharacters;

SyntaxScanner::SyntaxScanner(SyntaxLanguage language, QStringView text, const SyntaxCheckpoint& from,
                             SyntaxSink& sink)
    : text(reinterpret_cast<const char16_t*>(text.utf16()))
    , size(text.size())
    , language(language)
    , m_sink(sink)
{
    const SyntaxState& state = from.state;
    m_reportFrom = from.position;
    m_reach = from.position + from.lookahead;
    mode = state.m_mode;
    depth = state.m_depth;
    const auto context = Context(state.m_context);
    if (context == Context::anchored) {
        m_start = from.position - state.m_anchorBack;
    } else {
        m_start = from.position;
        m_startContext = context;
        m_startQuote = state.m_quote;
    }
    m_cursor = m_start;
    m_nextBreak = nextBreak(m_start);
    m_resumeSpacing = sink.resumePointSpacing();
    m_lastPoint = m_reportFrom;
    m_nextResume = m_resumeSpacing > 0 ? sink.nextResumePointAfter(m_reportFrom) : std::numeric_limits<qsizetype>::max();
    updateNextStop();
}

// ---- Runs, line starts and resume points ----

void SyntaxScanner::paintPastStop(qsizetype end, SyntaxRole role)
{
    // The cursor sits where the last paint ended, between tokens or where a
    // token that may span lines was painted up to: lexing can resume there.
    if (end > m_nextResume && m_cursor > m_lastPoint && !m_stopped)
        reportResumePoint(m_cursor);
    paintOverBreaks(end, role);
}

void SyntaxScanner::reportResumePoint(qsizetype position)
{
    flush();
    m_reach = std::max(m_reach, std::min(position + 4, size + 1));
    SyntaxState state = stateAt(position);
    state.m_lookahead = m_reach - position;
    m_lastPoint = position;
    if (!m_sink.resumePoint(SyntaxCheckpoint{position, state, m_reach - position})) {
        stop();
        return;
    }
    m_nextResume = m_sink.nextResumePointAfter(position);
    updateNextStop();
}

void SyntaxScanner::stop()
{
    m_stopped = true;
    m_nextBreak = -1; // no more painting
    m_nextStop = -1;
}

// Paints up to `end` when a line break lies before it: each line start passed
// is reported with the context it lies in.
void SyntaxScanner::paintOverBreaks(qsizetype end, SyntaxRole role)
{
    while (m_cursor < end && !m_stopped) {
        if (end <= m_nextBreak) {
            addRun(m_cursor, end, role);
            m_cursor = end;
            return;
        }
        if (m_nextBreak >= size || !isBreak(text[m_nextBreak])) {
            // Only as far as the scan looked: look further.
            m_nextBreak = nextBreak(m_nextBreak);
            updateNextStop();
            continue;
        }
        const qsizetype lineBreak = m_nextBreak;
        const qsizetype lineStart = lineBreak + 1;
        addRun(m_cursor, lineStart, role);
        m_cursor = lineStart;
        m_nextBreak = nextBreak(lineStart);
        updateNextStop();
        if (text[lineBreak] == u'\r' && lineStart < size && text[lineStart] == u'\n')
            continue;
        if (lineStart > m_reportFrom)
            reportLineStart(lineStart);
    }
}

// Eight units at a time where SSE2 is there: this scan touches every unit once.
// It looks a little way ahead only, so that lexing a few lines of a line of
// megabytes does not scan the whole line: past that it gives where it stopped,
// which holds no break, and the scan goes on from there when painting gets there.
qsizetype SyntaxScanner::nextBreak(qsizetype from) const
{
    constexpr qsizetype kLookahead = 4096;
    const qsizetype size = std::min(this->size, from + kLookahead);
    qsizetype j = from;
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i paragraphSeparator = _mm_set1_epi16(short(0x2029));
    for (; j + 8 <= size; j += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + j));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, lineFeed),
                                                       _mm_cmpeq_epi16(units, carriageReturn)),
                                          _mm_cmpeq_epi16(units, paragraphSeparator));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return j + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (j < size && !isBreak(text[j]))
        ++j;
    return j;
}

void SyntaxScanner::see(qsizetype position)
{
    m_reach = std::max(m_reach, std::min(position, size) + 1);
}

void SyntaxScanner::startRun(qsizetype start, qsizetype end, SyntaxRole role)
{
    start = std::max(start, m_reportFrom);
    if (start >= end)
        return;
    flush();
    m_pending = SyntaxRun{start, end - start, role};
}

void SyntaxScanner::flush()
{
    if (m_pending.length > 0)
        m_sink.run(m_pending);
    m_pending.length = 0;
}

// Every rule looks at most five units ahead of where it starts, so a line start
// is decided with the units up to four past it (or the end of the text).
void SyntaxScanner::reportLineStart(qsizetype position)
{
    flush();
    m_reach = std::max(m_reach, std::min(position + 4, size + 1));
    SyntaxState state = stateAt(position);
    state.m_lookahead = m_reach - position;
    if (m_resumeSpacing > 0) {
        m_lastPoint = position;
        m_nextResume = position + m_resumeSpacing;
        updateNextStop();
    }
    if (!m_sink.lineStart(SyntaxCheckpoint{position, state, m_reach - position}))
        stop();
}

SyntaxState SyntaxScanner::stateAt(qsizetype position) const
{
    SyntaxState state;
    state.m_mode = mode;
    state.m_depth = depth;
    if (m_anchor >= 0 && m_anchor < position) {
        state.m_context = quint8(Context::anchored);
        state.m_anchorBack = position - m_anchor;
        state.m_mode = m_anchorMode;
        state.m_depth = m_anchorDepth;
    } else if (m_context != Context::between && m_tokenStart < position) {
        state.m_context = quint8(m_context);
        state.m_quote = m_quote;
    }
    return state;
}

void SyntaxScanner::beginAnchor(qsizetype position)
{
    m_anchor = position;
    m_anchorMode = mode;
    m_anchorDepth = depth;
}

void SyntaxScanner::beginContinuation(Context context, qsizetype tokenStart, char16_t quote)
{
    m_context = context;
    m_tokenStart = tokenStart;
    m_quote = quote;
}

void SyntaxScanner::finish()
{
    paint(size, SyntaxRole::editorText);
    flush();
}

// ---- Token bodies that may span lines ----
// Each paints at every line break inside it, so that the line start after the
// break is reported before the scan looks further.

qsizetype SyntaxScanner::blockComment(qsizetype tokenStart, qsizetype from)
{
    beginContinuation(Context::blockComment, tokenStart);
    qsizetype end = size;
    for (qsizetype j = from; j < size && !m_stopped; ++j) {
        const char16_t c = text[j];
        if (c == u'*' && j + 1 < size && text[j + 1] == u'/') {
            end = j + 2;
            break;
        }
        if (isBreak(c))
            paint(j + 1, SyntaxRole::syntaxComment);
        else if (c != u'*' && wantsResumePointAt(j + 1))
            paint(j + 1, SyntaxRole::syntaxComment);
    }
    paint(end, SyntaxRole::syntaxComment);
    endContinuation();
    return end;
}

qsizetype SyntaxScanner::lineComment(qsizetype tokenStart, qsizetype from)
{
    beginContinuation(Context::lineComment, tokenStart);
    qsizetype end = size;
    for (qsizetype j = from; j < size && !m_stopped; ++j) {
        const char16_t c = text[j];
        if (c == u'\n' || c == u'\r') {
            end = j;
            break;
        }
        if (c == 0x2029 || wantsResumePointAt(j + 1))
            paint(j + 1, SyntaxRole::syntaxComment);
    }
    paint(end, SyntaxRole::syntaxComment);
    endContinuation();
    return end;
}

// Moves past the unit at `at`, and past the unit after it when `at` holds a
// backslash, painting the string up to a line break passed.
qsizetype SyntaxScanner::stringStep(qsizetype at)
{
    const qsizetype next = text[at] == u'\\' ? std::min(at + 2, size) : at + 1;
    if (isBreak(text[next - 1]))
        paint(next, SyntaxRole::syntaxString);
    return next;
}

qsizetype SyntaxScanner::quotedString(qsizetype tokenStart, qsizetype from, char16_t quote,
                                      bool endsAtLineFeed)
{
    beginContinuation(Context::string, tokenStart, quote);
    qsizetype end = size;
    for (qsizetype j = from; j < size && !m_stopped; j = stringStep(j)) {
        if (wantsResumePointAt(j))
            paint(j, SyntaxRole::syntaxString);
        const char16_t c = text[j];
        if (c == quote) {
            end = j + 1;
            break;
        }
        if (c == u'\n' && endsAtLineFeed) {
            end = j;
            break;
        }
    }
    paint(end, SyntaxRole::syntaxString);
    endContinuation();
    return end;
}

qsizetype SyntaxScanner::tripleString(qsizetype tokenStart, qsizetype from, char16_t quote)
{
    beginContinuation(Context::tripleString, tokenStart, quote);
    qsizetype end = size;
    for (qsizetype k = from; k + 2 < size && !m_stopped; k = stringStep(k)) {
        if (text[k] == quote && text[k + 1] == quote && text[k + 2] == quote) {
            end = k + 3;
            break;
        }
    }
    paint(end, SyntaxRole::syntaxString);
    endContinuation();
    return end;
}

}
