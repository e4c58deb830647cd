/*
 * Turns lexer output into colours and checkpoints for lines about to be shown, lines an edit
 * reaches, or a slice of idle work. Each path picks a start line, lets resumePoint() move it back
 * to a usable checkpoint, runs SyntaxLexer::lex() into a LineSink, then calls finishText() to
 * close the lines still open. They share m_frontier: stored checkpoints are trusted only below it,
 * and a pass can raise it. Checkpoint ids are indexes into m_checkpoints, so that list is cleared
 * only together with resetting the frontier.
 */
#include "text_editor/ui/syntax_colouring.h"

#include "platform/line_ending_map.h"
#include "text_editor/syntax/syntax_lexer.h"
#include "text_editor/syntax/syntax_run.h"
#include "text_editor/ui/syntax_role_color.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace qm {

namespace {
// Lines after an edit whose colours are written at once; further lines whose
// colours changed are repainted (and coloured) when shown.
constexpr int kEagerLinesAfterEdit = 200;
// One slice of idle lexing.
constexpr qint64 kIdleSliceMilliseconds = 8;
constexpr int kLinesBetweenClockChecks = 512;
}

// Follows the lexer's runs and line starts through the document's lines:
// collects each line's formats, stores its end checkpoint, writes or forgets
// its colours and decides where lexing may stop.
class SyntaxColouring::LineSink final : public SyntaxSink {
public:
    // Only `edit` may stop early on an unchanged state; `lexOnly` neither collects nor compares
    // formats, so the lines keep their coloured flag.
    enum class Purpose { edit, colour, lexOnly };

    // `start` must be the line resumePoint() moved to, since the lexer's first positions are
    // measured against it.
    LineSink(SyntaxColouring& owner, Purpose purpose, const QTextBlock& start)
        : m_owner(owner)
        , m_purpose(purpose)
        , m_block(start)
    {
        enterBlock();
    }

    // Lines whose colours are written when they differ (inclusive numbers).
    int colourFrom = INT_MAX;
    int colourUntil = -1;
    // Stop once this line is finished (for an edit, only past `changedEnd`).
    int stopAfterLine = INT_MAX;
    // An edit's end in the file's text: checkpoints past it may end the work.
    qsizetype changedEnd = -1;
    // Idle work stops when the clock runs out.
    const QElapsedTimer* clock = nullptr;

    int lastFinishedLine = -1;
    bool hasForgottenColours = false;
    bool hasStopped = false;

    // Splits a run at view line ends. With lines starting at 0 and 10 and content ending at 9, a
    // run from 5 to 15 gives the first line a range at 5 of length 4 and the second one at 0 of
    // length 5.
    void run(const SyntaxRun& run) override
    {
        qsizetype start = std::max(run.start, m_blockStart);
        while (start < run.end()) {
            // A line break the lexer does not see (Qt's frame marks) ends a view line too.
            while (start >= m_nextBlockStart && m_block.next().isValid()) {
                if (!finishBlock(nullptr))
                    return;
                advance();
            }
            const qsizetype end = std::min(run.end(), m_contentEnd);
            if (end > start && m_purpose != Purpose::lexOnly) {
                QTextLayout::FormatRange range;
                range.start = int(start - m_blockStart);
                range.length = int(end - start);
                range.format = m_owner.m_roleFormats[int(run.role)];
                m_formats.append(range);
            }
            if (run.end() <= m_nextBlockStart || !m_block.next().isValid())
                return;
            start = m_nextBlockStart;
        }
    }

    // The checkpoint at a line's start is stored on the line before it. View lines passed on the
    // way, which the lexer reported no start for, are finished without one. Returning false asks
    // the lexer to stop.
    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        if (hasStopped)
            return false;
        // Lexing resumed before the first line (at a construct's start).
        if (checkpoint.position <= m_blockStart)
            return true;
        while (m_nextBlockStart < checkpoint.position && m_block.next().isValid()) {
            if (!finishBlock(nullptr))
                return false;
            advance();
        }
        // The last line has no successor to end it, so it stays open until finishText().
        if (!m_block.next().isValid())
            return true;
        if (!finishBlock(&checkpoint))
            return false;
        advance();
        return true;
    }

    // The lexer reached the end of the text.
    void finishText()
    {
        // Does nothing after an early stop, so lines beyond the stopping point keep what they
        // stored.
        while (!hasStopped) {
            finishBlock(nullptr);
            if (!m_block.next().isValid())
                return;
            advance();
        }
    }

private:
    void enterBlock()
    {
        m_blockStart = m_owner.fileOffset(m_block.position());
        // QTextBlock::length() counts the paragraph separator, which must not be coloured.
        m_contentEnd = m_blockStart + m_block.length() - 1;
        const QTextBlock next = m_block.next();
        // The huge value keeps positions in the last line from ever counting as past its end.
        m_nextBlockStart = next.isValid() ? m_owner.fileOffset(next.position()) : LLONG_MAX;
        m_formats.clear();
    }

    void advance()
    {
        m_block = m_block.next();
        enterBlock();
    }

    bool finishBlock(const SyntaxCheckpoint* exit)
    {
        const int line = m_block.blockNumber();
        // Read before setUserState() below replaces it; the edit test needs the old state.
        const int oldId = checkpointId(m_block);
        bool coloured = isColoured(m_block);
        if (m_purpose != Purpose::lexOnly) {
            const bool differs = m_block.layout()->formats() != m_formats;
            if (line >= colourFrom && line <= colourUntil) {
                if (differs) {
                    m_block.layout()->setFormats(m_formats);
                    // Setting formats on a layout does not change the document, so nothing would
                    // be repainted without this.
                    m_owner.m_document->markContentsDirty(m_block.position(), m_block.length());
                    ++m_owner.m_formatWrites;
                }
                coloured = true;
            } else if (coloured && differs) {
                // The layout keeps its outdated formats here; clearing the flag makes
                // colourLines() visit the line again when it is shown.
                coloured = false;
                hasForgottenColours = true;
            }
        }
        // Without a checkpoint the id is -1, and resumePoint() walks past this line to an earlier
        // one.
        m_block.setUserState(encode(exit ? m_owner.intern(*exit) : -1, coloured));
        lastFinishedLine = line;
        ++m_owner.m_linesLexed;

        // Outside edits changedEnd is -1, so this holds and stopAfterLine alone decides.
        const bool isPastEdit = !exit || exit->position >= changedEnd;
        // The line now ends in a state equivalent to its old one, so what the following lines
        // stored still holds. Lines the edit touched were reset, have no old id and cannot end the
        // pass here.
        if (m_purpose == Purpose::edit && exit && oldId >= 0
            && exit->resumesAsBefore(m_owner.m_checkpoints[size_t(oldId)].state, changedEnd)) {
            hasStopped = true;
        } else if (line >= stopAfterLine && isPastEdit) {
            hasStopped = true;
        } else if (clock && line % kLinesBetweenClockChecks == 0 && clock->elapsed() >= kIdleSliceMilliseconds) {
            hasStopped = true;
        }
        return !hasStopped;
    }

    SyntaxColouring& m_owner;
    Purpose m_purpose;
    QTextBlock m_block;
    qsizetype m_blockStart = 0;
    qsizetype m_contentEnd = 0;
    qsizetype m_nextBlockStart = 0;
    QList<QTextLayout::FormatRange> m_formats;
};

SyntaxColouring::SyntaxColouring(QTextDocument* document, const QString& fileText, const LineEndingMap& lineEndings,
                                 QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_fileText(fileText)
    , m_lineEndings(lineEndings)
    , m_idleWork(new QTimer(this))
{
    m_idleWork->setSingleShot(true);
    // An interval of zero fires once pending events are handled, so input gets its turn between
    // slices.
    m_idleWork->setInterval(0);
    connect(m_idleWork, &QTimer::timeout, this, &SyntaxColouring::doIdleWork);
    setColors(ThemeColors::light());
    resetLines();
}

SyntaxColouring::~SyntaxColouring() = default;

// Id 3 on a coloured line gives (4 << 1) | 1 = 9; no checkpoint and no colours gives 0. Qt's
// default of -1 is read back as neither.
int SyntaxColouring::encode(int checkpointId, bool isColoured) { return ((checkpointId + 1) << 1) | int(isColoured); }

int SyntaxColouring::checkpointId(const QTextBlock& block)
{
    const int value = block.userState();
    return value < 0 ? -1 : (value >> 1) - 1;
}

bool SyntaxColouring::isColoured(const QTextBlock& block)
{
    const int value = block.userState();
    return value >= 0 && (value & 1);
}

int SyntaxColouring::intern(const SyntaxCheckpoint& checkpoint)
{
    // The key only narrows the search: different states may share it, so the loop compares state
    // and lookahead in full.
    const quint64 key = quint64(checkpoint.state.anchorBack()) * 1000003u ^ quint64(checkpoint.lookahead);
    for (auto it = m_checkpointIndex.constFind(key); it != m_checkpointIndex.cend() && it.key() == key; ++it) {
        const Stored& stored = m_checkpoints[size_t(it.value())];
        if (stored.state == checkpoint.state && stored.lookahead == checkpoint.lookahead)
            return it.value();
    }
    m_checkpoints.push_back({checkpoint.state, checkpoint.lookahead});
    const int id = int(m_checkpoints.size() - 1);
    m_checkpointIndex.insert(key, id);
    return id;
}

qsizetype SyntaxColouring::fileOffset(qsizetype viewPosition) const { return m_lineEndings.fileOffset(viewPosition); }

void SyntaxColouring::setLanguage(SyntaxLanguage language)
{
    if (language == m_language)
        return;
    m_language = language;
    resetLines();
}

void SyntaxColouring::setColors(const ThemeColors& colors)
{
    m_colors = colors;
    for (SyntaxRole role : {SyntaxRole::editorText, SyntaxRole::syntaxKeyword, SyntaxRole::syntaxString,
                            SyntaxRole::syntaxComment, SyntaxRole::syntaxNumber}) {
        QTextCharFormat format;
        format.setForeground(syntaxRoleColor(role, colors));
        m_roleFormats[int(role)] = format;
    }
    // Checkpoints do not depend on the theme, so only the coloured flags are dropped and nothing
    // needs lexing again.
    forgetColours();
}

void SyntaxColouring::resetLines()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        block.setUserState(-1);
    m_checkpoints.clear();
    m_checkpointIndex.clear();
    m_frontier = 0;
    m_blockCount = m_document->blockCount();
    scheduleIdleWork();
}

void SyntaxColouring::forgetColours()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        if (isColoured(block))
            block.setUserState(encode(checkpointId(block), false));
}

void SyntaxColouring::textReplaced()
{
    // Qt keeps the first line's state when a document is cleared.
    m_document->begin().setUserState(-1);
    m_checkpoints.clear();
    m_checkpointIndex.clear();
    m_frontier = 0;
    m_blockCount = m_document->blockCount();
    scheduleIdleWork();
}

// Moves `block` back to the line the returned checkpoint belongs to; callers must start their sink
// there. Reaching the first line gives the default checkpoint.
SyntaxCheckpoint SyntaxColouring::resumePoint(QTextBlock& block, qsizetype editStart) const
{
    for (;;) {
        const QTextBlock previous = block.previous();
        if (!previous.isValid())
            return SyntaxCheckpoint();
        const int id = checkpointId(previous);
        if (id >= 0 && previous.blockNumber() < m_frontier) {
            const Stored& stored = m_checkpoints[size_t(id)];
            // The position is computed from where the line is now, so text shifted by an earlier
            // edit needs no stored offsets corrected.
            const SyntaxCheckpoint checkpoint{fileOffset(block.position()), stored.state, stored.lookahead};
            if (editStart < 0 || checkpoint.survivesEditAt(editStart))
                return checkpoint;
        }
        block = previous;
    }
}

void SyntaxColouring::textEdited(qsizetype viewPosition, qsizetype, qsizetype viewAdded)
{
    const int blockCount = m_document->blockCount();
    // Needs the count from before the edit, so each change has to be reported here once and in
    // order.
    const int blockDelta = blockCount - m_blockCount;
    m_blockCount = blockCount;

    const QTextBlock first = m_document->findBlock(int(viewPosition));
    const QTextBlock last = m_document->findBlock(int(viewPosition + viewAdded));
    // Lines the edit touched: what they stored describes text that is gone.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        block.setUserState(-1);
        if (block == last)
            break;
    }
    const int firstLine = first.blockNumber();
    // Nothing past the frontier is relied on yet; idle work will get there.
    if (firstLine >= m_frontier) {
        scheduleIdleWork();
        return;
    }
    m_frontier = std::max(firstLine, m_frontier + blockDelta);

    QTextBlock start = first;
    const SyntaxCheckpoint from = resumePoint(start, fileOffset(viewPosition));
    LineSink sink(*this, LineSink::Purpose::edit, start);
    sink.changedEnd = fileOffset(viewPosition + viewAdded);
    sink.colourFrom = start.blockNumber();
    sink.colourUntil = last.blockNumber() + kEagerLinesAfterEdit;
    // Lines from the frontier on have no trusted checkpoints to correct, so the pass need not go
    // further unless the edit does.
    sink.stopAfterLine = m_frontier - 1;
    SyntaxLexer::lex(m_language, m_fileText, from, sink);
    sink.finishText();
    // After an early stop the shifted frontier stands, because the later lines kept valid
    // checkpoints.
    m_frontier = std::max(m_frontier, sink.lastFinishedLine + 1);
    scheduleIdleWork();
}

void SyntaxColouring::colourLines(const QTextBlock& first, const QTextBlock& last)
{
    QTextBlock start = first;
    while (start.isValid() && isColoured(start) && start != last)
        start = start.next();
    if (!start.isValid() || isColoured(start))
        return;
    // Taken before resumePoint() moves `start` back; the lines in between are lexed only to reach
    // this one.
    const int firstUncoloured = start.blockNumber();
    const SyntaxCheckpoint from = resumePoint(start, -1);
    // Finished lines may raise the frontier only if they join it without a gap.
    const bool extendsFrontier = start.blockNumber() <= m_frontier;
    LineSink sink(*this, LineSink::Purpose::colour, start);
    sink.colourFrom = firstUncoloured;
    sink.colourUntil = last.blockNumber();
    sink.stopAfterLine = last.blockNumber();
    SyntaxLexer::lex(m_language, m_fileText, from, sink);
    sink.finishText();
    if (extendsFrontier)
        m_frontier = std::max(m_frontier, sink.lastFinishedLine + 1);
}

bool SyntaxColouring::hasFinishedLexing() const { return m_frontier >= m_document->blockCount(); }

void SyntaxColouring::finishLexing()
{
    while (!hasFinishedLexing())
        doIdleWork();
    // The slices above re-arm the timer, which has nothing left to do.
    m_idleWork->stop();
}

void SyntaxColouring::scheduleIdleWork()
{
    if (!hasFinishedLexing())
        m_idleWork->start();
}

void SyntaxColouring::doIdleWork()
{
    if (hasFinishedLexing())
        return;
    QElapsedTimer clock;
    clock.start();
    // The frontier is the number of the first line without a trusted checkpoint, so it exists
    // whenever lexing is unfinished.
    QTextBlock start = m_document->findBlockByNumber(m_frontier);
    const SyntaxCheckpoint from = resumePoint(start, -1);
    LineSink sink(*this, LineSink::Purpose::lexOnly, start);
    sink.clock = &clock;
    SyntaxLexer::lex(m_language, m_fileText, from, sink);
    sink.finishText();
    m_frontier = std::max(m_frontier, sink.lastFinishedLine + 1);
    scheduleIdleWork();
}

QList<QTextLayout::FormatRange> SyntaxColouring::lineFormats(const QTextBlock& block)
{
    return block.layout()->formats();
}

}
