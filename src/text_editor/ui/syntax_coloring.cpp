#include "text_editor/ui/syntax_coloring.h"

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
#include <optional>

namespace qm {

namespace {
// Lines after an edit whose colors are written at once; further lines whose
// colors changed are repainted (and colored) when shown.
constexpr int kEagerLinesAfterEdit = 200;
// One slice of idle lexing.
constexpr qint64 kIdleSliceMilliseconds = 8;
constexpr int kLinesBetweenClockChecks = 512;
// Where long lines are cut into several view lines, lexing resumes inside a
// line from a point about this far before a view line's start.
constexpr qsizetype kResumePointSpacing = 128;
}

// Follows the lexer's runs and line starts through the document's lines:
// collects each line's formats, stores its end checkpoint, writes or forgets
// its colors and decides where lexing may stop.
class SyntaxColoring::LineSink final : public SyntaxSink {
public:
    enum class Purpose { edit, color, lexOnly };

    // Lexing starts at `from`, at or before the start of `start`.
    LineSink(SyntaxColoring& owner, Purpose purpose, const QTextBlock& start, const SyntaxCheckpoint& from)
        : m_owner(owner)
        , m_purpose(purpose)
        , m_block(start)
        , m_exit(from)
    {
        enterBlock();
    }

    // Lines whose colors are written when they differ (inclusive numbers).
    int colorFrom = INT_MAX;
    int colorUntil = -1;
    // Stop once this line is finished (for an edit, only past `changedEnd`).
    int stopAfterLine = INT_MAX;
    // An edit's start and end in the file's text: checkpoints past them may
    // end the work.
    qsizetype changedStart = -1;
    qsizetype changedEnd = -1;
    // Idle work stops when the clock runs out.
    const QElapsedTimer* clock = nullptr;

    int lastFinishedLine = -1;
    bool hasForgottenColors = false;
    bool hasStopped = false;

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
            if (end > start && m_purpose != Purpose::lexOnly)
                addFormat(start, end, run.role);
            if (run.end() <= m_nextBlockStart || !m_block.next().isValid())
                return;
            start = m_nextBlockStart;
        }
    }

    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        settleReach(checkpoint);
        if (hasStopped)
            return false;
        // Lexing resumed before the first line (at a construct's start).
        if (checkpoint.position <= m_blockStart) {
            m_exit = checkpoint;
            return true;
        }
        while (m_nextBlockStart < checkpoint.position && m_block.next().isValid()) {
            if (!finishBlock(nullptr))
                return false;
            advance();
        }
        m_exit = checkpoint;
        if (!m_block.next().isValid())
            return true;
        if (!finishBlock(&checkpoint))
            return false;
        advance();
        return true;
    }

    qsizetype resumePointSpacing() const override
    {
        return m_owner.m_lineEndings.softBreaks().empty() ? 0 : kResumePointSpacing;
    }

    // Resume points every spacing from the start of the view line they fall
    // in: after an edit the lines past it get the same last points as
    // before, so re-lexing meets a stored one and stops.
    qsizetype nextResumePointAfter(qsizetype position) const override
    {
        if (position < m_blockStart)
            return m_blockStart;
        const qsizetype next = m_blockStart + ((position - m_blockStart) / kResumePointSpacing + 1) * kResumePointSpacing;
        return std::min(next, m_nextBlockStart);
    }

    // A view line that a line start does not end (a long line cut for the
    // view) keeps the last resume point before its end.
    bool resumePoint(const SyntaxCheckpoint& checkpoint) override
    {
        settleReach(checkpoint);
        if (hasStopped)
            return false;
        while (m_nextBlockStart < checkpoint.position && m_block.next().isValid()) {
            if (!finishBlock(nullptr))
                return false;
            advance();
        }
        m_exit = checkpoint;
        if (checkpoint.position == m_nextBlockStart && m_block.next().isValid()) {
            if (!finishBlock(nullptr))
                return false;
            advance();
        }
        return true;
    }

    // The lexer reached the end of the text.
    void finishText()
    {
        while (!hasStopped) {
            finishBlock(nullptr);
            if (!m_block.next().isValid())
                break;
            advance();
        }
        settleReach(std::nullopt);
    }

private:
    void enterBlock()
    {
        m_blockStart = m_owner.fileOffset(m_block.position());
        m_contentEnd = m_blockStart + m_block.length() - 1;
        const QTextBlock next = m_block.next();
        m_nextBlockStart = next.isValid() ? m_owner.fileOffset(next.position()) : LLONG_MAX;
        m_formats.clear();
    }

    // Runs cut at resume points are joined again, as one pass gives them.
    void addFormat(qsizetype start, qsizetype end, SyntaxRole role)
    {
        const int from = int(start - m_blockStart);
        if (!m_formats.isEmpty() && m_lastRole == role && m_formats.last().start + m_formats.last().length == from) {
            m_formats.last().length += int(end - start);
            return;
        }
        QTextLayout::FormatRange range;
        range.start = from;
        range.length = int(end - start);
        range.format = m_owner.m_roleFormats[int(role)];
        m_formats.append(range);
        m_lastRole = role;
    }

    void advance()
    {
        m_block = m_block.next();
        enterBlock();
    }

    // The lexer has looked up to the checkpoint's reach (or the text's end):
    // the view lines finished before it have all their runs decided by then.
    void settleReach(const std::optional<SyntaxCheckpoint>& checkpoint)
    {
        const qsizetype reached = checkpoint ? checkpoint->position + checkpoint->lookahead : LLONG_MAX / 2;
        for (Awaiting& line : m_awaitingReach) {
            const int id = m_owner.intern(line.exit, line.back, reached - line.end);
            line.block.setUserState(encode(id, line.colored));
        }
        m_awaitingReach.clear();
    }

    // `lineStart` is the checkpoint at the line start that ends the view
    // line, if one does; otherwise the last resume point before its end serves.
    bool finishBlock(const SyntaxCheckpoint* lineStart)
    {
        const int line = m_block.blockNumber();
        const int oldId = checkpointId(m_block);
        const SyntaxCheckpoint* exit = lineStart;
        if (!exit && m_exit && m_block.next().isValid())
            exit = &*m_exit;
        const qsizetype back = exit ? m_nextBlockStart - exit->position : 0;
        bool colored = isColored(m_block);
        if (m_purpose != Purpose::lexOnly) {
            const bool differs = m_block.layout()->formats() != m_formats;
            if (line >= colorFrom && line <= colorUntil) {
                if (differs) {
                    m_block.layout()->setFormats(m_formats);
                    m_owner.m_document->markContentsDirty(m_block.position(), m_block.length());
                    ++m_owner.m_formatWrites;
                }
                colored = true;
            } else if (colored && differs) {
                colored = false;
                hasForgottenColors = true;
            }
        }
        // A line start's lookahead says how far the lexer looked to decide the
        // line; a resume point's does not cover the runs after it, so how far
        // it looked is known at the next checkpoint.
        const qsizetype reach = lineStart ? lineStart->lookahead : -1;
        m_block.setUserState(encode(exit ? m_owner.intern(*exit, back, reach) : -1, colored));
        if (exit && !lineStart)
            m_awaitingReach.push_back({m_block, *exit, back, colored, m_nextBlockStart});
        lastFinishedLine = line;
        ++m_owner.m_linesLexed;

        const bool isPastEdit = !exit || exit->position >= changedEnd;
        // A line start where the edit deleted the line's first characters is
        // the same line as before, but the text after it is not.
        if (m_purpose == Purpose::edit && exit && oldId >= 0 && exit->position > changedStart
            && m_owner.m_checkpoints[size_t(oldId)].back == back
            && exit->resumesAsBefore(m_owner.m_checkpoints[size_t(oldId)].state, changedEnd)) {
            hasStopped = true;
        } else if (line >= stopAfterLine && isPastEdit) {
            hasStopped = true;
        } else if (clock && line % kLinesBetweenClockChecks == 0 && clock->elapsed() >= kIdleSliceMilliseconds) {
            hasStopped = true;
        }
        return !hasStopped;
    }

    SyntaxColoring& m_owner;
    Purpose m_purpose;
    QTextBlock m_block;
    qsizetype m_blockStart = 0;
    qsizetype m_contentEnd = 0;
    qsizetype m_nextBlockStart = 0;
    QList<QTextLayout::FormatRange> m_formats;
    SyntaxRole m_lastRole = SyntaxRole::editorText;
    // View lines finished at a resume point, waiting to learn how far past
    // their end the lexer looked.
    struct Awaiting {
        QTextBlock block;
        SyntaxCheckpoint exit;
        qsizetype back;
        bool colored;
        qsizetype end;
    };
    std::vector<Awaiting> m_awaitingReach;
    // The latest checkpoint at or before the current view line's end.
    std::optional<SyntaxCheckpoint> m_exit;
};

SyntaxColoring::SyntaxColoring(QTextDocument* document, const TextBuffer& fileText, const LineEndingMap& lineEndings,
                                 QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_fileText(fileText)
    , m_lineEndings(lineEndings)
    , m_idleWork(new QTimer(this))
{
    m_idleWork->setSingleShot(true);
    m_idleWork->setInterval(0);
    connect(m_idleWork, &QTimer::timeout, this, &SyntaxColoring::doIdleWork);
    setColors(ThemeColors::light());
    resetLines();
}

SyntaxColoring::~SyntaxColoring() = default;

int SyntaxColoring::encode(int checkpointId, bool isColored) { return ((checkpointId + 1) << 1) | int(isColored); }

int SyntaxColoring::checkpointId(const QTextBlock& block)
{
    const int value = block.userState();
    return value < 0 ? -1 : (value >> 1) - 1;
}

bool SyntaxColoring::isColored(const QTextBlock& block)
{
    const int value = block.userState();
    return value >= 0 && (value & 1);
}

int SyntaxColoring::intern(const SyntaxCheckpoint& checkpoint, qsizetype back, qsizetype reach)
{
    const quint64 key = ((quint64(checkpoint.state.anchorBack()) * 1000003u ^ quint64(checkpoint.lookahead)) * 31u
                         + quint64(back)) * 131u + quint64(reach);
    for (auto it = m_checkpointIndex.constFind(key); it != m_checkpointIndex.cend() && it.key() == key; ++it) {
        const Stored& stored = m_checkpoints[size_t(it.value())];
        if (stored.state == checkpoint.state && stored.lookahead == checkpoint.lookahead && stored.back == back
            && stored.reach == reach)
            return it.value();
    }
    m_checkpoints.push_back({checkpoint.state, checkpoint.lookahead, back, reach});
    const int id = int(m_checkpoints.size() - 1);
    m_checkpointIndex.insert(key, id);
    return id;
}

qsizetype SyntaxColoring::fileOffset(qsizetype viewPosition) const { return m_lineEndings.fileOffset(viewPosition); }

void SyntaxColoring::setLanguage(SyntaxLanguage language)
{
    if (language == m_language)
        return;
    m_language = language;
    resetLines();
}

void SyntaxColoring::setColors(const ThemeColors& colors)
{
    m_colors = colors;
    for (SyntaxRole role : {SyntaxRole::editorText, SyntaxRole::syntaxKeyword, SyntaxRole::syntaxString,
                            SyntaxRole::syntaxComment, SyntaxRole::syntaxNumber}) {
        QTextCharFormat format;
        format.setForeground(syntaxRoleColor(role, colors));
        m_roleFormats[int(role)] = format;
    }
    forgetColors();
}

void SyntaxColoring::resetLines()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        block.setUserState(-1);
    m_checkpoints.clear();
    m_checkpointIndex.clear();
    m_frontier = 0;
    if (m_shownLength < 0)
        m_blockCount = m_document->blockCount();
    scheduleIdleWork();
}

void SyntaxColoring::forgetColors()
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        if (isColored(block))
            block.setUserState(encode(checkpointId(block), false));
}

void SyntaxColoring::lex(const SyntaxCheckpoint& from, SyntaxSink& sink) const
{
    // Only the text from the checkpoint on: near an edit, it is one stretch
    // of the buffer without moving much of it.
    const qsizetype shown = m_shownLength < 0 ? m_fileText.size() : m_shownLength;
    // A checkpoint from a longer text has nothing left to lex.
    if (from.position > shown)
        return;
    const qsizetype tailStart = SyntaxLexer::tailStartFor(from);
    const QStringView tail = m_fileText.tailFrom(tailStart).left(shown - tailStart);
    SyntaxLexer::lexTail(m_language, tail, tailStart, from, sink);
}

void SyntaxColoring::setDocument(QTextDocument* document)
{
    m_document = document;
    // Nothing of the text is shown in it yet.
    textReplaced(0);
}

void SyntaxColoring::textReplaced(qsizetype shownLength)
{
    m_shownLength = shownLength;
    // Qt keeps the first line's state when a document is cleared.
    m_document->begin().setUserState(-1);
    m_checkpoints.clear();
    m_checkpointIndex.clear();
    m_frontier = 0;
    m_blockCount = m_document->blockCount();
    scheduleIdleWork();
}

SyntaxCheckpoint SyntaxColoring::resumePoint(QTextBlock& block, qsizetype editStart) const
{
    for (;;) {
        const QTextBlock previous = block.previous();
        if (!previous.isValid())
            return SyntaxCheckpoint();
        const int id = checkpointId(previous);
        if (id >= 0 && previous.blockNumber() < m_frontier) {
            const Stored& stored = m_checkpoints[size_t(id)];
            const qsizetype end = fileOffset(block.position());
            const SyntaxCheckpoint checkpoint{end - stored.back, stored.state, stored.lookahead};
            // The previous line's runs after its checkpoint must not depend on
            // the edited text either, as they are not lexed again.
            const bool keepsPreviousLine = stored.reach >= 0 && end + stored.reach <= editStart;
            if (editStart < 0 || (checkpoint.survivesEditAt(editStart) && keepsPreviousLine))
                return checkpoint;
        }
        block = previous;
    }
}

void SyntaxColoring::textEdited(qsizetype viewPosition, qsizetype, qsizetype viewAdded)
{
    const int blockCount = m_document->blockCount();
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
    if (firstLine >= m_frontier) {
        scheduleIdleWork();
        return;
    }
    m_frontier = std::max(firstLine, m_frontier + blockDelta);

    QTextBlock start = first;
    const SyntaxCheckpoint from = resumePoint(start, fileOffset(viewPosition));
    LineSink sink(*this, LineSink::Purpose::edit, start, from);
    sink.changedStart = fileOffset(viewPosition);
    sink.changedEnd = fileOffset(viewPosition + viewAdded);
    sink.colorFrom = start.blockNumber();
    sink.colorUntil = last.blockNumber() + kEagerLinesAfterEdit;
    sink.stopAfterLine = m_frontier - 1;
    lex(from, sink);
    sink.finishText();
    m_frontier = std::max(m_frontier, sink.lastFinishedLine + 1);
    scheduleIdleWork();
}

void SyntaxColoring::colorLines(const QTextBlock& first, const QTextBlock& shownLast)
{
    // Lines the document has but the lexed text does not yet stay plain.
    QTextBlock last = shownLast;
    if (m_shownLength >= 0 && last.blockNumber() >= m_blockCount) {
        if (first.blockNumber() >= m_blockCount)
            return;
        last = m_document->findBlockByNumber(m_blockCount - 1);
    }
    QTextBlock start = first;
    while (start.isValid() && isColored(start) && start != last)
        start = start.next();
    if (!start.isValid() || isColored(start))
        return;
    const int firstUncolored = start.blockNumber();
    const SyntaxCheckpoint from = resumePoint(start, -1);
    const bool extendsFrontier = start.blockNumber() <= m_frontier;
    LineSink sink(*this, LineSink::Purpose::color, start, from);
    sink.colorFrom = firstUncolored;
    sink.colorUntil = last.blockNumber();
    sink.stopAfterLine = last.blockNumber();
    lex(from, sink);
    sink.finishText();
    if (extendsFrontier)
        m_frontier = std::max(m_frontier, sink.lastFinishedLine + 1);
}

bool SyntaxColoring::hasFinishedLexing() const
{
    return m_frontier >= (m_shownLength < 0 ? m_document->blockCount() : m_blockCount);
}

void SyntaxColoring::finishLexing()
{
    while (!hasFinishedLexing())
        doIdleWork();
    m_idleWork->stop();
}

void SyntaxColoring::scheduleIdleWork()
{
    if (!hasFinishedLexing())
        m_idleWork->start();
}

void SyntaxColoring::doIdleWork()
{
    if (hasFinishedLexing())
        return;
    QElapsedTimer clock;
    clock.start();
    QTextBlock start = m_document->findBlockByNumber(m_frontier);
    const SyntaxCheckpoint from = resumePoint(start, -1);
    LineSink sink(*this, LineSink::Purpose::lexOnly, start, from);
    sink.clock = &clock;
    lex(from, sink);
    sink.finishText();
    m_frontier = std::max(m_frontier, sink.lastFinishedLine + 1);
    scheduleIdleWork();
}

QList<QTextLayout::FormatRange> SyntaxColoring::lineFormats(const QTextBlock& block)
{
    return block.layout()->formats();
}

}
