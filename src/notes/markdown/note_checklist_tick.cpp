#include "notes/markdown/note_checklist_tick.h"

#include "notes/markdown/note_markdown_block.h"

#include <algorithm>

namespace qm {

namespace NoteChecklistTick {

namespace {

bool isBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// Start and end (before its break) of line `number`; CR LF, CR and LF each end a line.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
};

std::optional<Line> lineNumbered(QStringView text, int number)
{
    const std::optional<qsizetype> start = NoteMarkdownBlock::lineStart(text, number);
    if (!start)
        return std::nullopt;
    const auto found = std::find_if(text.begin() + *start, text.end(), [](QChar c) { return isBreak(c); });
    return Line{*start, qsizetype(found - text.begin())};
}

// The whole lines that hold `from`..`to` (a stretch that ends at a line start stops there).
QStringView linesAround(QStringView text, qsizetype from, qsizetype to)
{
    while (from > 0 && !isBreak(text[from - 1]))
        --from;
    if (to == from || !isBreak(text[to - 1])) {
        while (to < text.size() && !isBreak(text[to]))
            ++to;
    }
    return text.mid(from, to - from);
}

bool mayHoldFence(QStringView lines)
{
    return lines.contains(QLatin1Char('`')) || lines.contains(QLatin1Char('~'));
}

qsizetype commonPrefix(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    return std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin();
}

qsizetype commonSuffix(QStringView a, QStringView b, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

// Where the mark found at `mark` in `rendered` is in `current`.
std::optional<qsizetype> markInCurrent(QStringView rendered, QStringView current, qsizetype lineStart, qsizetype mark)
{
    if (rendered.utf16() == current.utf16() && rendered.size() == current.size())
        return mark;
    const qsizetype prefix = commonPrefix(rendered, current);
    // Unchanged up to the box's closing bracket: same line, same place, nothing above it changed.
    if (prefix > mark + 1)
        return mark;
    // Otherwise the line must lie wholly in the unchanged end and still start a line,
    // and the changed lines above it must not open or close a code block.
    const qsizetype suffix = commonSuffix(rendered, current, std::min(rendered.size(), current.size()) - prefix);
    const qsizetype renderedTail = rendered.size() - suffix;
    const qsizetype currentTail = current.size() - suffix;
    const qsizetype currentLineStart = lineStart - renderedTail + currentTail;
    if (lineStart < renderedTail || (currentLineStart > 0 && !isBreak(current[currentLineStart - 1])))
        return std::nullopt;
    if (mayHoldFence(linesAround(rendered, prefix, renderedTail)) || mayHoldFence(linesAround(current, prefix, currentTail)))
        return std::nullopt;
    return mark - renderedTail + currentTail;
}

}

std::optional<Change> tick(QStringView rendered, QStringView current, int line, bool checked)
{
    const std::optional<Line> found = lineNumbered(rendered, line);
    if (!found)
        return std::nullopt;
    const qsizetype index = NoteMarkdownBlock::checklistMarkIndex(rendered.mid(found->start, found->end - found->start));
    if (index < 0)
        return std::nullopt;
    const std::optional<qsizetype> mark = markInCurrent(rendered, current, found->start, found->start + index);
    if (!mark)
        return std::nullopt;
    const QString box = checked ? QStringLiteral("x") : QStringLiteral(" ");
    return Change{{{found->start + index, 1}, box}, {{*mark, 1}, box}};
}

}

}
