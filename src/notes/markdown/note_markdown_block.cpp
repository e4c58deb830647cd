#include "notes/markdown/note_markdown_block.h"

#include "platform/unicode_text.h"

#include <optional>
#include <utility>

#include <algorithm>

namespace qm {

namespace {

// White space as the line syntax sees it: the Unicode White_Space characters and U+180E.
bool isSpace(char16_t c)
{
    if (c > 0x20 && c < 0x85)
        return false;
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0: case 0x1680:
    case 0x180E: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Characters that end a line for the line syntax: no block's text may hold one.
bool isLineBreak(char16_t c)
{
    if (c > '\r' && c < 0x85)
        return false;
    return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool holdsLineBreak(QStringView text)
{
    for (const QChar c : text) {
        if (isLineBreak(c.unicode()))
            return true;
    }
    return false;
}

// A line with a broken surrogate pair is never a heading, quote, divider or list item.
bool isWellFormed(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!c.isSurrogate())
            continue;
        if (!c.isHighSurrogate() || i + 1 == line.size() || !line[i + 1].isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

qsizetype skipSpaces(QStringView line, qsizetype from)
{
    while (from < line.size() && isSpace(line[from].unicode()))
        ++from;
    return from;
}

// Spaces and tabs: what trimming a line removes.
bool isHorizontalWhitespace(QChar c)
{
    // The space is the only ASCII space separator.
    if (c.unicode() < 0x80)
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    return c.category() == QChar::Separator_Space;
}

QStringView trimmedLine(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isHorizontalWhitespace(line[start]))
        ++start;
    while (end > start && isHorizontalWhitespace(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

// The first character after leading whitespace; a line is read as a list item only if it is a marker or digit.
QChar firstNonSpace(QStringView line)
{
    for (const QChar c : line) {
        if (!UnicodeText::isWhitespace(c.unicode()))
            return c;
    }
    return QChar();
}

const QString& markerText(QChar marker)
{
    static const QString dash = QStringLiteral("-");
    static const QString plus = QStringLiteral("+");
    static const QString star = QStringLiteral("*");
    return marker == QLatin1Char('-') ? dash : marker == QLatin1Char('+') ? plus : star;
}

bool isListMarker(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('*');
}

struct Heading {
    int level = 0;
    QStringView title;
};

// "#" to "######", white space, the title, and optionally white space and a
// closing run of "#"; white space may end the line. The title is as short as
// can be, so a closing run is left out of it.
std::optional<Heading> headingOf(QStringView line)
{
    qsizetype level = 0;
    while (level < line.size() && line[level] == QLatin1Char('#'))
        ++level;
    if (level == 0 || level > 6 || level == line.size() || !isSpace(line[level].unicode()) || !isWellFormed(line))
        return std::nullopt;
    const qsizetype titleStart = skipSpaces(line, level);
    if (titleStart == line.size()) {
        // Nothing but white space after the "#": the title is its last character that may stand in a line.
        for (qsizetype at = titleStart - 1; at > level; --at) {
            if (!isLineBreak(line[at].unicode()))
                return Heading{int(level), line.mid(at, 1)};
        }
        return std::nullopt;
    }
    qsizetype trailingSpaces = line.size();
    while (isSpace(line[trailingSpaces - 1].unicode()))
        --trailingSpaces;
    qsizetype closingRun = trailingSpaces;
    while (line[closingRun - 1] == QLatin1Char('#'))
        --closingRun;
    qsizetype spacesBeforeRun = closingRun;
    while (spacesBeforeRun > 0 && isSpace(line[spacesBeforeRun - 1].unicode()))
        --spacesBeforeRun;
    qsizetype titleEnd = std::max(titleStart + 1, trailingSpaces);
    if (closingRun < trailingSpaces && spacesBeforeRun < closingRun && std::max(titleStart + 1, spacesBeforeRun) < closingRun)
        titleEnd = std::max(titleStart + 1, spacesBeforeRun);
    const QStringView title = line.mid(titleStart, titleEnd - titleStart);
    if (holdsLineBreak(title))
        return std::nullopt;
    return Heading{int(level), title};
}

// Three or more of one of "*", "-" and "_", white space between them allowed.
bool isDivider(QStringView line)
{
    const QChar mark = line.front();
    if (mark != QLatin1Char('*') && mark != QLatin1Char('-') && mark != QLatin1Char('_'))
        return false;
    int marks = 0;
    for (const QChar c : line) {
        if (c == mark)
            ++marks;
        else if (!isSpace(c.unicode()))
            return false;
    }
    return marks >= 3;
}

// ">" and an optional white space character before the quoted text.
std::optional<QStringView> quotedText(QStringView line)
{
    if (line.front() != QLatin1Char('>') || !isWellFormed(line) || holdsLineBreak(line.mid(std::min<qsizetype>(2, line.size()))))
        return std::nullopt;
    return line.size() >= 2 && isSpace(line[1].unicode()) ? line.mid(2) : line.mid(1);
}

// The text of a line that may end with one line feed, which it leaves out.
template <typename Match>
auto matchLineBeforeFinalLineFeed(QStringView line, Match match) -> decltype(match(line))
{
    auto matched = match(line);
    if (!matched && line.endsWith(QLatin1Char('\n')))
        matched = match(line.chopped(1));
    return matched;
}

// White space and then a list item's text, which is not empty; the white
// space gives its last character to the text when nothing else follows.
std::optional<QStringView> itemText(QStringView line, qsizetype afterMarker)
{
    const qsizetype textStart = skipSpaces(line, afterMarker);
    if (textStart == afterMarker)
        return std::nullopt;
    if (textStart == line.size()) {
        if (textStart - afterMarker < 2 || isLineBreak(line.back().unicode()))
            return std::nullopt;
        return line.mid(textStart - 1);
    }
    const QStringView text = line.mid(textStart);
    if (holdsLineBreak(text))
        return std::nullopt;
    return text;
}

struct ListItem {
    qsizetype indentLength = 0;
    QChar marker;             // bullets and checklist items
    QStringView number;       // ordered items
    qsizetype markIndex = -1; // checklist items: where the mark inside the box is
    QStringView text;
};

// White space, "-", "+" or "*", white space, "[ ]", "[x]" or "[X]", and the item's text after any white space.
std::optional<ListItem> checklistItemOf(QStringView line)
{
    const qsizetype marker = skipSpaces(line, 0);
    if (marker == line.size() || !isListMarker(line[marker]))
        return std::nullopt;
    const qsizetype box = skipSpaces(line, marker + 1);
    if (box == marker + 1 || box + 3 > line.size() || line[box] != QLatin1Char('[') || line[box + 2] != QLatin1Char(']'))
        return std::nullopt;
    const QChar mark = line[box + 1];
    // Checked last: most bullets are not checklist items, and the whole line need not be read for them.
    if ((mark != QLatin1Char(' ') && mark != QLatin1Char('x') && mark != QLatin1Char('X')) || !isWellFormed(line))
        return std::nullopt;
    const QStringView text = line.mid(skipSpaces(line, box + 3));
    if (holdsLineBreak(text))
        return std::nullopt;
    return ListItem{marker, line[marker], {}, box + 1, text};
}

// White space, "-", "+" or "*", and the item's text.
std::optional<ListItem> bulletItemOf(QStringView line)
{
    const qsizetype marker = skipSpaces(line, 0);
    if (marker == line.size() || !isListMarker(line[marker]) || !isWellFormed(line))
        return std::nullopt;
    const std::optional<QStringView> text = itemText(line, marker + 1);
    if (!text)
        return std::nullopt;
    return ListItem{marker, line[marker], {}, -1, *text};
}

// White space, decimal digits of any script, "." or ")", and the item's text.
std::optional<ListItem> orderedItemOf(QStringView line)
{
    const qsizetype digits = skipSpaces(line, 0);
    if (!isWellFormed(line))
        return std::nullopt;
    qsizetype end = digits;
    while (end < line.size()) {
        const bool isPair = line[end].isHighSurrogate();
        const char32_t codePoint = isPair ? QChar::surrogateToUcs4(line[end], line[end + 1]) : line[end].unicode();
        if (QChar::category(codePoint) != QChar::Number_DecimalDigit)
            break;
        end += isPair ? 2 : 1;
    }
    if (end == digits || end == line.size() || (line[end] != QLatin1Char('.') && line[end] != QLatin1Char(')')))
        return std::nullopt;
    const std::optional<QStringView> text = itemText(line, end + 1);
    if (!text)
        return std::nullopt;
    return ListItem{digits, {}, line.mid(digits, end - digits), -1, *text};
}

int indentOf(qsizetype whitespaceLength) { return int(whitespaceLength / 2); }

// The text of a block as it stands in the note: no copy, valid while the note's text is.
QString inNote(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

class BlockBuilder {
public:
    explicit BlockBuilder(const std::function<void(NoteMarkdownBlock&&)>& visit)
        : m_visit(visit)
    {
    }

    void append(const NoteMarkdownBlock::Kind& kind, QString text = QString())
    {
        append(kind, std::move(text), lineNumber);
    }

    void append(const NoteMarkdownBlock::Kind& kind, QString text, int sourceLine)
    {
        m_visit({m_blockCount++, kind, std::move(text), sourceLine});
    }

    void flushParagraph()
    {
        if (paragraphLines == 0)
            return;
        append(NoteMarkdownBlock::Kind::of(NoteMarkdownBlock::Kind::Case::paragraph), std::exchange(paragraph, QString()),
               lineNumber - paragraphLines);
        paragraphLines = 0;
    }

    // The block's lines follow its opening fence.
    void emitCode()
    {
        append(NoteMarkdownBlock::Kind::of(NoteMarkdownBlock::Kind::Case::code), std::exchange(code, QString()),
               fenceLine + 1);
        codeLines = 0;
        isInCode = false;
    }

    void addLine(QStringView line);

    // The lines of the open paragraph or code block, joined by line feeds.
    QString paragraph;
    int paragraphLines = 0;
    QString code;
    int codeLines = 0;
    bool isInCode = false;
    QString fence;
    int fenceLine = 0;
    // The number of the line being added.
    int lineNumber = 0;

private:
    const std::function<void(NoteMarkdownBlock&&)>& m_visit;
    int m_blockCount = 0;

    static void addJoined(QString& joined, int& lines, QStringView line)
    {
        // One line is taken as it stands in the note; a second makes it a string of its own.
        if (lines++ == 0) {
            joined = inNote(line);
            return;
        }
        if (lines == 2) {
            QString own;
            own.reserve(joined.size() + line.size() + 256);
            own.append(joined);
            joined = std::move(own);
        }
        joined.append(QLatin1Char('\n'));
        joined.append(line);
    }

    void appendListItem(const NoteMarkdownBlock::Kind& kind, QStringView text)
    {
        flushParagraph();
        append(kind, inNote(text));
    }
};

void BlockBuilder::addLine(QStringView line)
{
    using Kind = NoteMarkdownBlock::Kind;
    const QStringView trimmed = trimmedLine(line);

    if (isInCode) {
        if (trimmed.startsWith(fence))
            emitCode();
        else
            addJoined(code, codeLines, line);
        return;
    }
    const bool mayBeFence = trimmed.startsWith(QLatin1Char('`')) || trimmed.startsWith(QLatin1Char('~'));
    if (mayBeFence && (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~")))) {
        flushParagraph();
        fence = trimmed.left(3).toString();
        fenceLine = lineNumber;
        isInCode = true;
        return;
    }
    if (trimmed.isEmpty()) {
        flushParagraph();
        append(Kind::of(Kind::Case::blankLine));
        return;
    }

    const QChar first = trimmed.front();
    if (first == QLatin1Char('#')) {
        if (const std::optional<Heading> heading = headingOf(trimmed)) {
            flushParagraph();
            append(Kind::heading(heading->level), inNote(heading->title));
            return;
        }
    }
    if ((first == QLatin1Char('*') || first == QLatin1Char('-') || first == QLatin1Char('_')) && isDivider(trimmed)) {
        flushParagraph();
        append(Kind::of(Kind::Case::divider));
        return;
    }
    if (first == QLatin1Char('>')) {
        if (const std::optional<QStringView> quoted = quotedText(trimmed)) {
            flushParagraph();
            append(Kind::of(Kind::Case::quote), inNote(*quoted));
            return;
        }
    }

    const QChar marker = firstNonSpace(line);
    if (isListMarker(marker)) {
        if (const std::optional<ListItem> item = checklistItemOf(line)) {
            const bool checked = line[item->markIndex] != QLatin1Char(' ');
            appendListItem(Kind::checklistItem(indentOf(item->indentLength), checked, markerText(item->marker)), item->text);
            return;
        }
        if (const std::optional<ListItem> item = bulletItemOf(line)) {
            appendListItem(Kind::unorderedItem(indentOf(item->indentLength), markerText(item->marker)), item->text);
            return;
        }
    } else if (marker.category() == QChar::Number_DecimalDigit || marker.isHighSurrogate()) {
        if (const std::optional<ListItem> item = orderedItemOf(line)) {
            appendListItem(Kind::orderedItem(indentOf(item->indentLength), item->number.toString()), item->text);
            return;
        }
    }
    addJoined(paragraph, paragraphLines, trimmed);
}

}

QList<NoteMarkdownBlock> NoteMarkdownBlock::parse(const QString& markdown)
{
    QList<NoteMarkdownBlock> blocks;
    blocks.reserve(markdown.count(QLatin1Char('\n')) + 1);
    parse(markdown, [&](NoteMarkdownBlock&& block) {
        // Kept past the parse: the text becomes a copy of its own (a null text stays null).
        if (!block.text.isNull())
            block.text.detach();
        blocks.append(std::move(block));
    });
    return blocks;
}

void NoteMarkdownBlock::parse(const QString& markdown, const std::function<void(NoteMarkdownBlock&&)>& visit)
{
    QString text = markdown;
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    BlockBuilder builder(visit);
    const QStringView all(text);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        builder.addLine(all.mid(start, (end < 0 ? all.size() : end) - start));
        ++builder.lineNumber;
        if (end < 0)
            break;
        start = end + 1;
    }
    builder.flushParagraph();
    if (builder.isInCode)
        builder.emitCode();
}

std::optional<qsizetype> NoteMarkdownBlock::lineStart(QStringView text, int line)
{
    // Most notes break lines with LF alone: then a fast search finds each break.
    const bool hasCarriageReturns = text.contains(u'\r');
    const auto nextBreak = [&](qsizetype from) {
        if (!hasCarriageReturns)
            return text.indexOf(u'\n', from);
        const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
        const auto found = std::find_if(text.begin() + from, text.end(), isBreak);
        return found == text.end() ? qsizetype(-1) : qsizetype(found - text.begin());
    };
    qsizetype start = 0;
    for (int n = 0; n < line; ++n) {
        const qsizetype lineBreak = nextBreak(start);
        if (lineBreak < 0)
            return std::nullopt;
        start = lineBreak + (text.mid(lineBreak).startsWith(u"\r\n") ? 2 : 1);
    }
    return start;
}

qsizetype NoteMarkdownBlock::checklistMarkIndex(QStringView line)
{
    const std::optional<ListItem> item = matchLineBeforeFinalLineFeed(line, checklistItemOf);
    return item ? item->markIndex : -1;
}

bool NoteMarkdownBlock::isBlankLineAfterQuote(qsizetype index, const QList<NoteMarkdownBlock>& blocks)
{
    return isBlankLineAfterQuote(blocks[index].kind, index > 0 ? &blocks[index - 1].kind : nullptr);
}

bool NoteMarkdownBlock::isBlankLineAfterQuote(const Kind& kind, const Kind* previous)
{
    return previous && kind.kind == Kind::Case::blankLine && previous->kind == Kind::Case::quote;
}

}
