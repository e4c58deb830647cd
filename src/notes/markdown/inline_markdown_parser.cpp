/*
 * Turns inline Markdown into styled runs appended to an attributed string. Text without syntax
 * characters is appended whole; otherwise a parser walks the source once, collecting nodes of text
 * in output order along with lists of emphasis markers and open brackets. A link resolves the
 * emphasis inside it as soon as it closes, and the end of the text resolves the rest. Pairing
 * markers only shortens their nodes and leaves +1 or -1 on nodes, which a final sweep adds up into
 * styles. Throughout, i is the read position and textStart the start of plain text not yet made
 * into a node.
 */
#include "notes/markdown/inline_markdown_parser.h"

#include "notes/markdown/html_entities.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace qm {

namespace InlineMarkdownParser {

namespace {

// ---- Character classes --------------------------------------------------

bool isAsciiPunctuation(char16_t c)
{
    // Zero is in none of the ranges, so a backslash at the very end of the text, where at() yields
    // 0, escapes nothing.
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool isAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isAsciiAlphanumeric(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c); }

// Unicode whitespace as emphasis flanking sees it: Zs, tab, line feed, form feed, carriage return.
bool isFlankingWhitespace(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || QChar::category(c) == QChar::Separator_Space;
}

// Unicode punctuation: ASCII punctuation and the P and S categories.
bool isFlankingPunctuation(char32_t c)
{
    if (c < 0x80)
        return isAsciiPunctuation(char16_t(c));
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// The characters the main loop acts on.
bool mayStartSyntax(char16_t c)
{
    // Has to list every character the switch in run handles. One left out would be skipped
    // whenever it follows plain text.
    switch (c) {
    case '\\': case '&': case '`': case '*': case '_': case '[': case '!': case ']': case '<':
        return true;
    default:
        return false;
    }
}

// Whitespace inside links and tags: space, tab and line endings.
bool isLinkWhitespace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// ---- Parse state ------------------------------------------------------

struct Node {
    qsizetype start = 0; // slice of the source, unless `owned`
    qsizetype length = 0;
    // Used where the output differs from the source, as for a resolved reference or a code span.
    QString text;
    bool owned = false;
    bool code = false;
    // Index into the parser's links, or -1 for text outside a link.
    int link = -1;
    // Emphasis and strong emphasis spans opening (+1) or closing (-1) here.
    int emphasisDelta = 0;
    int strongDelta = 0;
};

// A run of "*" or "_" that can open or close emphasis. Live entries form a doubly linked list by
// array index; removal only unlinks, so indices stored in brackets and in processEmphasis stay
// valid.
struct Delimiter {
    int node = 0;
    char16_t character = 0;
    int count = 0;
    // The length as written. count shrinks as markers are paired, but the rule of three needs the
    // full length.
    int originalCount = 0;
    bool canOpen = false;
    bool canClose = false;
    int previous = -1;
    int next = -1;
};

// An opening "[" or "![" still waiting for its "]". It points to the node of its marker, which is
// blanked if a link or image results.
struct Bracket {
    int node = 0;
    bool image = false;
    // The last delimiter when the bracket was pushed: the bottom for its link text.
    int delimiterBottom = -1;
    // Rises with each bracket pushed and is compared with linkFloor to tell enclosing brackets
    // from later ones.
    quint64 sequence = 0;
};

// Answers "where is the next `needle` at or after `from`" for queries that
// mostly move forward, rescanning only past the last answer; this keeps the
// scans for closing quotes and comment ends linear over many openers.
class ForwardFinder {
public:
    ForwardFinder(QStringView text, QStringView needle)
        : m_text(text)
        , m_needle(needle)
    {
    }

    qsizetype find(qsizetype from)
    {
        // The last answer still holds for any start between the previous start and the hit. With a
        // hit at 10 found from 3, a query from 7 is answered at once, while 11 or 2 searches
        // again. After a miss, every later start misses too.
        if (m_from >= 0 && from >= m_from && (m_at < 0 || from <= m_at))
            return m_at;
        m_from = from;
        m_at = m_text.indexOf(m_needle, from);
        return m_at;
    }

private:
    QStringView m_text;
    QStringView m_needle;
    qsizetype m_from = -1;
    qsizetype m_at = -1;
};

// Handles one source in a single run. The nodes refer to slices of the source, so the viewed text
// must stay alive until run returns.
class Parser {
public:
    explicit Parser(QStringView source)
        : s(source)
        , doubleQuote(source, u"\"")
        , singleQuote(source, u"'")
        , closeParen(source, u")")
        , commentEnd(source, u"-->")
        , instructionEnd(source, u"?>")
        , cdataEnd(source, u"]]>")
        , tagEnd(source, u">")
    {
    }

    void run(NoteAttributedString& result);

private:
    // Reading past the end gives 0, which equals no syntax character, so lookahead needs no bounds
    // check of its own. Negative positions are not covered.
    char16_t at(qsizetype i) const { return i < s.size() ? s[i].unicode() : 0; }
    char32_t codePointBefore(qsizetype i) const;
    char32_t codePointAt(qsizetype i) const;

    void flushText(qsizetype end);
    int addSlice(qsizetype start, qsizetype length);
    int addOwned(const QString& text);

    bool handleBackslash();
    bool handleEntity();
    void handleBackticks();
    void handleDelimiterRun();
    void handleCloseBracket();
    bool handleAngle();

    std::optional<qsizetype> scanInlineLink(qsizetype position, QString* destination);
    std::optional<qsizetype> scanTitle(qsizetype position);
    qsizetype scanAutolink(qsizetype position, QString* destination) const;
    qsizetype scanRawHtml(qsizetype position);
    qsizetype scanOpenTag(qsizetype position);
    qsizetype skipLinkWhitespace(qsizetype position) const;
    QString unescaped(qsizetype start, qsizetype end) const;
    std::optional<std::pair<QString, qsizetype>> characterReference(qsizetype position) const;

    void processEmphasis(int bottom);
    void removeDelimiter(int index);

    QStringView s;
    qsizetype i = 0;
    qsizetype textStart = 0;
    // A line of a note holds a few dozen pieces and a few delimiter runs and
    // brackets at most, mostly: kept on the stack, a line allocates nothing for them.
    QVarLengthArray<Node, 32> nodes;
    QVarLengthArray<Delimiter, 16> delimiters;
    // Tail of the live delimiter list, or -1 when it is empty.
    int lastDelimiter = -1;
    QVarLengthArray<Bracket, 8> brackets;
    quint64 bracketSequence = 0;
    // Link openers pushed before this sequence number are inactive: links do not nest.
    quint64 linkFloor = 0;
    QStringList links;
    // Backtick runs by length: their starts, and how far each list has been consumed.
    std::map<qsizetype, std::pair<std::vector<qsizetype>, std::size_t>> backtickRuns;
    bool hasScannedBackticks = false;
    ForwardFinder doubleQuote, singleQuote, closeParen, commentEnd, instructionEnd, cdataEnd, tagEnd;
};

char32_t Parser::codePointBefore(qsizetype index) const
{
    // The edges of the text count as line breaks, hence as whitespace: a "*" at the very start can
    // open emphasis but not close it.
    if (index <= 0)
        return '\n';
    const QChar unit = s[index - 1];
    // Joins a surrogate pair, so that a character beyond the 16-bit range is classified as a
    // whole.
    if (unit.isLowSurrogate() && index >= 2 && s[index - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(s[index - 2], unit);
    return unit.unicode();
}

char32_t Parser::codePointAt(qsizetype index) const
{
    if (index >= s.size())
        return '\n';
    const QChar unit = s[index];
    if (unit.isHighSurrogate() && index + 1 < s.size() && s[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, s[index + 1]);
    return unit.unicode();
}

void Parser::flushText(qsizetype end)
{
    // Leaves textStart where it is; a caller that goes on parsing has to move it past the syntax
    // it consumed, or the same text would be added again.
    if (end > textStart)
        addSlice(textStart, end - textStart);
}

int Parser::addSlice(qsizetype start, qsizetype length)
{
    nodes.push_back({start, length, {}, false, false, -1});
    return int(nodes.size()) - 1;
}

int Parser::addOwned(const QString& text)
{
    nodes.push_back({0, text.size(), text, true, false, -1});
    return int(nodes.size()) - 1;
}

// ---- Main loop ----------------------------------------------------------

void Parser::run(NoteAttributedString& result)
{
    while (i < s.size()) {
        switch (s[i].unicode()) {
        case '\\':
            // A handler that returns false has changed nothing. Stepping over the character leaves
            // it in the pending plain text, so it comes out literally.
            if (!handleBackslash())
                ++i;
            break;
        case '&':
            if (!handleEntity())
                ++i;
            break;
        case '`':
            handleBackticks();
            break;
        case '*':
        case '_':
            handleDelimiterRun();
            break;
        case '[':
            flushText(i);
            // The bracket gets a node of its own so that it can be blanked later without touching
            // its neighbours. Remembering lastDelimiter marks where the emphasis inside the
            // brackets begins.
            brackets.push_back({addSlice(i, 1), false, lastDelimiter, ++bracketSequence});
            textStart = ++i;
            break;
        case '!':
            if (at(i + 1) == '[') {
                flushText(i);
                // Both characters share one node, so a finished image drops them together.
                brackets.push_back({addSlice(i, 2), true, lastDelimiter, ++bracketSequence});
                i += 2;
                textStart = i;
            } else {
                ++i;
            }
            break;
        case ']':
            handleCloseBracket();
            break;
        case '<':
            if (!handleAngle())
                ++i;
            break;
        default:
            // Plain text up to the next character that may mean something.
            ++i;
            while (i < s.size() && !mayStartSyntax(s[i].unicode()))
                ++i;
            break;
        }
    }
    // Brackets left open need no clean-up, since their nodes already hold the literal characters.
    flushText(s.size());
    processEmphasis(-1);

    // Sweep the emphasis spans over the nodes and emit their text: the style
    // is looked up again only where it changes, and runs join where it does not.
    result.reserve(result.length() + s.size(), result.runs().size() + 4);
    int emphasis = 0;
    int strong = 0;
    bool hasStyle = false;
    NoteTextAttributes attributes; // made once: clearing a fresh set per style shows in the profile
    quint8 styleIntent = 0;
    int styleLink = -1;
    quint32 style = 0;
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        // The deltas must be added before empty nodes are skipped. In "**a**" the closing marker
        // is used up and has length 0, yet it carries the -1 that ends the bold.
        emphasis += node.emphasisDelta;
        strong += node.strongDelta;
        if (node.length == 0)
            continue;
        const quint8 intent = quint8((emphasis > 0 ? NoteTextAttributes::emphasized : 0)
                                     | (strong > 0 ? NoteTextAttributes::stronglyEmphasized : 0)
                                     | (node.code ? NoteTextAttributes::code : 0));
        // Different links may share a destination: their runs join as appending them would.
        const bool isAlike = hasStyle && intent == styleIntent
            && (node.link == styleLink || (node.link >= 0 && styleLink >= 0 && links[node.link] == links[styleLink]));
        if (!isAlike) {
            attributes.inlineIntent = intent;
            // Set on every change, since the one attribute set is reused and would otherwise carry
            // over the previous link.
            attributes.link = node.link >= 0 ? links[node.link] : QString();
            style = result.styleIndex(attributes);
            hasStyle = true;
        }
        styleIntent = intent;
        styleLink = node.link;
        result.append(node.owned ? QStringView(node.text).left(node.length) : s.mid(node.start, node.length), style);
    }
}

// ---- Escapes and references --------------------------------------------

bool Parser::handleBackslash()
{
    const char16_t next = at(i + 1);
    if (isAsciiPunctuation(next)) {
        flushText(i);
        // The escaped character goes straight into a node, so an escaped "*" is never seen as a
        // delimiter and an escaped "[" never opens a link.
        addOwned(QString(QChar(next)));
        i += 2;
        textStart = i;
        return true;
    }
    if (next == '\n') {
        // A hard line break: the line break stays, the backslash goes.
        flushText(i);
        textStart = ++i;
        return true;
    }
    return false;
}

std::optional<std::pair<QString, qsizetype>> Parser::characterReference(qsizetype position) const
{
    // Reads the reference whose "&" is at position, and gives its text and the position after the
    // ";". It moves no parser state, so it also serves link destinations.
    qsizetype p = position + 1;
    if (at(p) == '#') {
        ++p;
        const bool hex = at(p) == 'x' || at(p) == 'X';
        if (hex)
            ++p;
        const qsizetype digitsStart = p;
        const auto digit = [hex](char16_t c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            // Setting bit 0x20 turns an upper-case letter into lower case: "F" becomes "f" and
            // yields 15.
            const char16_t lower = c | 0x20;
            return hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
        };
        char32_t value = 0;
        for (int d = digit(at(p)); d >= 0; d = digit(at(p))) {
            // At most 6 hexadecimal or 7 decimal digits are accepted, and one more rejects the
            // reference. The value thus stays at or below 0xFFFFFF and cannot overflow.
            if (p - digitsStart >= (hex ? 6 : 7))
                return std::nullopt;
            value = value * (hex ? 16 : 10) + char32_t(d);
            ++p;
        }
        if (p == digitsStart || at(p) != ';')
            return std::nullopt;
        // Zero, surrogates and values beyond Unicode have no character of their own and become
        // U+FFFD, so "&#0;" still counts as a reference.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = 0xFFFD;
        return std::pair{QString::fromUcs4(&value, 1), p + 1};
    }
    const qsizetype nameStart = p;
    if (!isAsciiLetter(at(p)))
        return std::nullopt;
    // Stops after 32 characters; a longer name then fails the test for ";" and stays literal.
    while (isAsciiAlphanumeric(at(p)) && p - nameStart < 32)
        ++p;
    if (at(p) != ';')
        return std::nullopt;
    const std::optional<QString> text = HtmlEntities::lookup(s.mid(nameStart, p - nameStart));
    if (!text)
        return std::nullopt;
    return std::pair{*text, p + 1};
}

bool Parser::handleEntity()
{
    const auto reference = characterReference(i);
    if (!reference)
        return false;
    flushText(i);
    // The resolved text is not parsed again: "&#42;" gives a plain "*" that cannot start emphasis.
    addOwned(reference->first);
    i = reference->second;
    textStart = i;
    return true;
}

// Source text with backslash escapes and character references resolved.
QString Parser::unescaped(qsizetype start, qsizetype end) const
{
    QString result;
    result.reserve(end - start);
    // Text between escapes and references is copied a stretch at a time.
    qsizetype copied = start;
    qsizetype p = start;
    while (p < end) {
        const char16_t c = s[p].unicode();
        // Both characters must lie before end, so a backslash in last place is kept as it is. For
        // "a\_b" the result is "a_b".
        if (c == '\\' && p + 1 < end && isAsciiPunctuation(s[p + 1].unicode())) {
            result.append(s.mid(copied, p - copied));
            result.append(s[p + 1]);
            p += 2;
            copied = p;
            continue;
        }
        if (c == '&') {
            const auto reference = characterReference(p);
            // A reference that runs past end belongs partly to the text behind the range and is
            // left as written.
            if (reference && reference->second <= end) {
                result.append(s.mid(copied, p - copied));
                result.append(reference->first);
                p = reference->second;
                copied = p;
                continue;
            }
        }
        ++p;
    }
    result.append(s.mid(copied, end - copied));
    return result;
}

// ---- Code spans -----------------------------------------------------------

void Parser::handleBackticks()
{
    qsizetype end = i;
    while (at(end) == '`')
        ++end;
    const qsizetype length = end - i;

    if (!hasScannedBackticks) {
        // Every maximal backtick run of the text, once, so closers are found without rescanning.
        hasScannedBackticks = true;
        qsizetype p = 0;
        while (p < s.size()) {
            if (s[p] != QLatin1Char('`')) {
                ++p;
                continue;
            }
            const qsizetype runStart = p;
            while (p < s.size() && s[p] == QLatin1Char('`'))
                ++p;
            // Grouped by exact length, because a code span closes only on a run as long as its
            // opener. The left-to-right scan leaves each list in ascending order.
            backtickRuns[p - runStart].first.push_back(runStart);
        }
    }

    qsizetype closer = -1;
    const auto runs = backtickRuns.find(length);
    if (runs != backtickRuns.end()) {
        auto& [starts, consumed] = runs->second;
        // The main loop only moves forward, so runs before this position can never be closers
        // later on. Advancing the stored index for good means each run is passed over once.
        while (consumed < starts.size() && starts[consumed] < end)
            ++consumed;
        // In "``a`b``" the opener has length 2. The single backtick at 3 is in another list, so
        // the closer is the run at 5 and the content is "a`b".
        if (consumed < starts.size())
            closer = starts[consumed];
    }
    if (closer < 0) {
        // The whole run is skipped, so its tail is not tried as a shorter opener.
        i = end; // the backticks stay as text
        return;
    }

    flushText(i);
    QString content = s.mid(end, closer - end).toString();
    // Most code spans sit on one line: nothing to replace.
    if (content.contains(QLatin1Char('\n')) || content.contains(QLatin1Char('\r'))) {
        // Has to come first: otherwise the two halves of the pair would become two spaces.
        content.replace(QLatin1String("\r\n"), QLatin1String(" "));
        content.replace(QLatin1Char('\n'), QLatin1Char(' '));
        content.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    // One space is taken from each side, which lets a span begin or end with a backtick. Content
    // made only of spaces is left alone.
    if (content.size() >= 2 && content.front() == QLatin1Char(' ') && content.back() == QLatin1Char(' ')
        && content.count(QLatin1Char(' ')) != content.size())
        content = content.mid(1, content.size() - 2);
    const int node = addOwned(content);
    nodes[node].code = true;
    i = closer + length;
    textStart = i;
}

// ---- Emphasis -------------------------------------------------------------

void Parser::handleDelimiterRun()
{
    const char16_t character = s[i].unicode();
    qsizetype end = i;
    while (at(end) == character)
        ++end;

    const char32_t before = codePointBefore(i);
    const char32_t after = codePointAt(end);
    const bool beforeSpace = isFlankingWhitespace(before);
    const bool afterSpace = isFlankingWhitespace(after);
    const bool beforePunct = isFlankingPunctuation(before);
    const bool afterPunct = isFlankingPunctuation(after);
    // A run is left-flanking when text follows it closely. Before punctuation it also needs
    // whitespace or punctuation in front: in a*"b" the star follows a letter, so it cannot open
    // emphasis, though it can close it.
    const bool leftFlanking = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
    const bool rightFlanking = !beforeSpace && (!beforePunct || afterSpace || afterPunct);

    Delimiter delimiter;
    delimiter.character = character;
    if (character == '*') {
        delimiter.canOpen = leftFlanking;
        delimiter.canClose = rightFlanking;
    } else {
        // An underscore is stricter than a star inside words. In "snake_case" the run flanks both
        // sides with no punctuation around it, so it may neither open nor close.
        delimiter.canOpen = leftFlanking && (!rightFlanking || beforePunct);
        delimiter.canClose = rightFlanking && (!leftFlanking || afterPunct);
    }

    flushText(i);
    // The whole run is one node. Pairing shortens that node later, and whatever is left of it
    // appears as text.
    delimiter.node = addSlice(i, end - i);
    delimiter.count = delimiter.originalCount = int(end - i);
    i = end;
    textStart = i;
    // Such a run can never pair. It stays as text and is kept out of the list.
    if (!delimiter.canOpen && !delimiter.canClose)
        return;
    delimiter.previous = lastDelimiter;
    delimiters.push_back(delimiter);
    const int index = int(delimiters.size()) - 1;
    if (lastDelimiter >= 0)
        delimiters[lastDelimiter].next = index;
    lastDelimiter = index;
}

void Parser::removeDelimiter(int index)
{
    // Unlinks the entry but keeps it in the array, so other indices do not shift. When the tail
    // goes, lastDelimiter moves back to the entry before it.
    Delimiter& delimiter = delimiters[index];
    if (delimiter.previous >= 0)
        delimiters[delimiter.previous].next = delimiter.next;
    if (delimiter.next >= 0)
        delimiters[delimiter.next].previous = delimiter.previous;
    else
        lastDelimiter = delimiter.previous;
}

// Matches closers with openers above `bottom` (a delimiter index, or -1),
// with the rule of three and the per-kind openers bottom keeping it linear.
void Parser::processEmphasis(int bottom)
{
    // By character (0 '*', 1 '_'), closer length modulo 3 and whether the closer can open.
    std::array<int, 12> openersBottom;
    // Each slot holds the index at or below which a closer of that kind will find no opener. A
    // failed search raises it, so later closers do not walk the same stretch again.
    openersBottom.fill(bottom);
    const auto key = [](const Delimiter& d) {
        // Gives a slot from 0 to 11. A "**" that can also open has 0 + 2 * 2 + 1 = 5; a single "_"
        // that cannot open has 6 + 1 * 2 + 0 = 8.
        return (d.character == '*' ? 0 : 6) + (d.originalCount % 3) * 2 + (d.canOpen ? 1 : 0);
    };

    int closer = bottom >= 0 ? delimiters[bottom].next : (delimiters.empty() ? -1 : 0);
    // With no bottom the list may have lost its head; start from the first live delimiter.
    if (bottom < 0) {
        closer = lastDelimiter;
        while (closer >= 0 && delimiters[closer].previous >= 0)
            closer = delimiters[closer].previous;
    }

    while (closer >= 0) {
        Delimiter& close = delimiters[closer];
        if (!close.canClose) {
            // A run that cannot close is passed over but stays in the list as a possible opener.
            closer = close.next;
            continue;
        }
        const int floor = std::max(bottom, openersBottom[key(close)]);
        int opener = close.previous;
        bool found = false;
        // Indices fall along the previous links, so this comparison is enough to stop at the
        // floor, which is itself excluded.
        while (opener > floor) {
            const Delimiter& open = delimiters[opener];
            if (open.character == close.character && open.canOpen) {
                // If either run could both open and close, lengths adding up to a multiple of
                // three do not pair, unless both are multiples themselves. In "*foo**bar*" the
                // middle run would close the first star with 1 + 2 = 3; it is refused, so the last
                // star closes the first and "**" stays as text.
                const bool oddMatch = (open.canClose || close.canOpen)
                    && (open.originalCount + close.originalCount) % 3 == 0
                    && !(open.originalCount % 3 == 0 && close.originalCount % 3 == 0);
                if (!oddMatch) {
                    found = true;
                    break;
                }
            }
            opener = open.previous;
        }

        if (!found) {
            openersBottom[key(close)] = close.previous;
            // Read before the entry may be unlinked.
            const int next = close.next;
            // Without an opener it is of no further use unless it can open; then it stays for
            // closers still to come.
            if (!close.canOpen)
                removeDelimiter(closer);
            closer = next;
            continue;
        }

        Delimiter& open = delimiters[opener];
        // Two markers on both sides make strong emphasis, anything less plain emphasis.
        const int use = (open.count >= 2 && close.count >= 2) ? 2 : 1;
        open.count -= use;
        close.count -= use;
        // The inner markers are used first: the opener loses them at its end, the closer at its
        // start. The +1 goes to the node after the opener and the -1 to the closer's own node, so
        // leftover markers fall outside the span: "**a*" gives a plain "*" and an emphasized "a".
        nodes[open.node].length -= use;
        nodes[close.node].start += use;
        nodes[close.node].length -= use;
        (use == 2 ? nodes[open.node + 1].strongDelta : nodes[open.node + 1].emphasisDelta) += 1;
        (use == 2 ? nodes[close.node].strongDelta : nodes[close.node].emphasisDelta) -= 1;

        // Delimiters between the pair can no longer match.
        open.next = closer;
        close.previous = opener;
        if (open.count == 0)
            removeDelimiter(opener);
        // A closer with markers left goes round again. For "***a***" the first pass uses two for
        // strong emphasis and the second the last one for emphasis, so both apply to "a".
        if (close.count == 0) {
            const int next = close.next;
            removeDelimiter(closer);
            closer = next;
        }
    }

    // Everything above the bottom is done.
    if (bottom >= 0) {
        // Cuts the list back to the bottom entry, so delimiters inside a finished link can no
        // longer pair with ones after it.
        delimiters[bottom].next = -1;
        lastDelimiter = bottom;
    } else {
        lastDelimiter = -1;
    }
}

// ---- Links ----------------------------------------------------------------

qsizetype Parser::skipLinkWhitespace(qsizetype position) const
{
    while (position < s.size() && isLinkWhitespace(s[position].unicode()))
        ++position;
    return position;
}

std::optional<qsizetype> Parser::scanTitle(qsizetype position)
{
    const char16_t open = at(position);
    // Each kind of title has its own finder, so a search for one closing character does not
    // disturb the remembered position of another.
    ForwardFinder* finder = open == '"' ? &doubleQuote : open == '\'' ? &singleQuote : &closeParen;
    qsizetype p = position + 1;
    while (true) {
        const qsizetype close = finder->find(p);
        if (close < 0)
            return std::nullopt;
        // An unescaped "(" may not occur inside a parenthesised title.
        if (open == '(') {
            for (qsizetype q = p; q < close; ++q) {
                if (s[q] == QLatin1Char('\\')) {
                    // Steps over the escaped character too, so an escaped "(" is allowed.
                    ++q;
                    continue;
                }
                if (s[q] == QLatin1Char('('))
                    return std::nullopt;
            }
        }
        qsizetype backslashes = 0;
        while (close - 1 - backslashes >= p && s[close - 1 - backslashes] == QLatin1Char('\\'))
            ++backslashes;
        // An even number of backslashes are escapes of each other and the quote really closes; an
        // odd number escapes the quote, and the search goes on behind it.
        if (backslashes % 2 == 0)
            return close + 1;
        p = close + 1;
    }
}

// "(destination title)" after a "]": the position after ")" and the destination.
std::optional<qsizetype> Parser::scanInlineLink(qsizetype position, QString* destination)
{
    if (at(position) != '(')
        return std::nullopt;
    qsizetype p = skipLinkWhitespace(position + 1);
    qsizetype destinationStart = p;
    // Start and end are equal at first, so "()" is accepted as a link with an empty destination.
    qsizetype destinationEnd = p;

    if (at(p) == '<') {
        ++p;
        destinationStart = p;
        while (p < s.size()) {
            const char16_t c = s[p].unicode();
            if (c == '\\' && isAsciiPunctuation(at(p + 1))) {
                p += 2;
                continue;
            }
            // The form in angle brackets may hold spaces but neither a line break nor another "<".
            if (c == '\n' || c == '\r' || c == '<')
                return std::nullopt;
            if (c == '>')
                break;
            ++p;
        }
        if (at(p) != '>')
            return std::nullopt;
        destinationEnd = p;
        ++p;
    } else if (at(p) != ')') {
        int depth = 0;
        while (p < s.size()) {
            const char16_t c = s[p].unicode();
            if (c == '\\' && isAsciiPunctuation(at(p + 1))) {
                p += 2;
                continue;
            }
            // A bare destination ends at the first space or control character; what follows can
            // only be a title or the closing parenthesis.
            if (c <= 0x20 || c == 0x7F)
                break;
            if (c == '(') {
                if (++depth > 32)
                    return std::nullopt;
            } else if (c == ')') {
                // A ")" with no open partner ends the link itself. In "(a(b)c)" the inner pair
                // balances and the destination is "a(b)c".
                if (depth == 0)
                    break;
                --depth;
            }
            ++p;
        }
        // Fails on a parenthesis left open, and on a destination that is missing altogether.
        if (depth != 0 || p == destinationStart)
            return std::nullopt;
        destinationEnd = p;
    }

    const qsizetype afterDestination = p;
    p = skipLinkWhitespace(p);
    // A title counts only after whitespace. Written directly behind "<a>", it fails the test for
    // ")" below.
    if (p > afterDestination && (at(p) == '"' || at(p) == '\'' || at(p) == '(')) {
        const std::optional<qsizetype> afterTitle = scanTitle(p);
        if (!afterTitle)
            return std::nullopt;
        p = skipLinkWhitespace(*afterTitle);
    }
    if (at(p) != ')')
        return std::nullopt;
    *destination = unescaped(destinationStart, destinationEnd);
    return p + 1;
}

void Parser::handleCloseBracket()
{
    if (brackets.empty()) {
        ++i;
        return;
    }
    // Taken as a copy, because the entry is popped at once. The opener is spent even if no link
    // follows, and both brackets then stay as text.
    const Bracket opener = brackets.back();
    brackets.pop_back();
    // Links cannot contain links. In "[a [b](c)](d)" the inner opener has sequence 2 and sets the
    // floor to 2, so the outer one with sequence 1 is refused here. Images are exempt and may
    // enclose a link.
    if (!opener.image && opener.sequence < linkFloor) {
        ++i;
        return;
    }

    QString destination;
    const std::optional<qsizetype> end = scanInlineLink(i + 1, &destination);
    if (!end) {
        ++i;
        return;
    }

    flushText(i);
    // Only delimiters pushed after the opener take part, so emphasis cannot cross the bracket: in
    // "*a [b*](c)" the inner star finds no opener and both stars stay as text. The text before the
    // "]" must already be a node at this point.
    processEmphasis(opener.delimiterBottom);
    // Removes the opening marker from the output. The "]" and everything in parentheses never
    // become nodes, as i jumps past them.
    nodes[opener.node].length = 0;
    if (!opener.image) {
        const int link = int(links.size());
        links.append(destination);
        for (qsizetype n = opener.node + 1; n < nodes.size(); ++n) {
            // An autolink inside the brackets has its own link already and keeps it.
            if (nodes[n].link < 0)
                nodes[n].link = link;
        }
        linkFloor = opener.sequence;
    }
    i = *end;
    textStart = i;
}

// ---- Autolinks and raw HTML -------------------------------------------

qsizetype Parser::scanAutolink(qsizetype position, QString* destination) const
{
    qsizetype p = position + 1;
    // URI: scheme of 2-32 characters, ":", then no whitespace, controls or angle brackets.
    if (isAsciiLetter(at(p))) {
        qsizetype q = p + 1;
        while (q - p < 32 && (isAsciiAlphanumeric(at(q)) || at(q) == '+' || at(q) == '.' || at(q) == '-'))
            ++q;
        // The scheme needs two characters at least: "<ab:c>" qualifies, "<a:b>" does not and then
        // fails as an email address too.
        if (q - p >= 2 && at(q) == ':') {
            ++q;
            while (q < s.size() && at(q) > 0x20 && at(q) != '<' && at(q) != '>' && at(q) != 0x7F)
                ++q;
            if (at(q) == '>') {
                *destination = s.mid(p, q - p).toString();
                return q + 1;
            }
        }
    }
    // Email address.
    static const QString localSpecials = QStringLiteral(".!#$%&'*+/=?^_`{|}~-");
    qsizetype q = p;
    while (isAsciiAlphanumeric(at(q)) || (at(q) && localSpecials.contains(QChar(at(q)))))
        ++q;
    if (q == p || at(q) != '@')
        return -1;
    ++q;
    while (true) {
        const qsizetype labelStart = q;
        // A hyphen is accepted only after the first character of a label.
        while (isAsciiAlphanumeric(at(q)) || (at(q) == '-' && q > labelStart))
            ++q;
        // Each label between dots has 1 to 63 characters and may not end in a hyphen. An empty
        // one, as after a final dot, rejects the address.
        if (q == labelStart || q - labelStart > 63 || at(q - 1) == '-')
            return -1;
        if (at(q) == '.') {
            ++q;
            continue;
        }
        break;
    }
    if (at(q) != '>')
        return -1;
    *destination = QStringLiteral("mailto:") + s.mid(p, q - p).toString();
    return q + 1;
}

qsizetype Parser::scanOpenTag(qsizetype position)
{
    qsizetype p = position + 1;
    if (!isAsciiLetter(at(p)))
        return -1;
    while (isAsciiAlphanumeric(at(p)) || at(p) == '-')
        ++p;
    while (true) {
        const qsizetype beforeSpace = p;
        p = skipLinkWhitespace(p);
        if (at(p) == '>')
            return p + 1;
        if (at(p) == '/' && at(p + 1) == '>')
            return p + 2;
        // Attributes must be set apart by whitespace, so in <a b="c"d> the "d" directly after the
        // quote makes this no tag.
        if (p == beforeSpace)
            return -1;
        // Attribute name.
        const char16_t c = at(p);
        if (!(isAsciiLetter(c) || c == '_' || c == ':'))
            return -1;
        ++p;
        while (isAsciiAlphanumeric(at(p)) || at(p) == '_' || at(p) == '.' || at(p) == ':' || at(p) == '-')
            ++p;
        // Optional value.
        const qsizetype afterName = p;
        qsizetype q = skipLinkWhitespace(p);
        if (at(q) != '=') {
            // Going back to the end of the name gives the whitespace back. The next round needs to
            // see it, or the "c" in <a b c> would be rejected as not set apart.
            p = afterName;
            continue;
        }
        q = skipLinkWhitespace(q + 1);
        const char16_t quote = at(q);
        if (quote == '"' || quote == '\'') {
            // A quoted value runs to the next matching quote, whatever lies between, so it may
            // contain ">" or line breaks.
            const qsizetype close = (quote == '"' ? doubleQuote : singleQuote).find(q + 1);
            if (close < 0)
                return -1;
            p = close + 1;
        } else {
            const qsizetype valueStart = q;
            while (q < s.size() && !isLinkWhitespace(at(q)) && at(q) != '"' && at(q) != '\'' && at(q) != '='
                   && at(q) != '<' && at(q) != '>' && at(q) != '`')
                ++q;
            if (q == valueStart)
                return -1;
            p = q;
        }
    }
}

qsizetype Parser::scanRawHtml(qsizetype position)
{
    const qsizetype p = position + 1;
    // The character after "<" decides the form: opening tag, closing tag, processing instruction,
    // comment, CDATA section or declaration. Each branch gives the position after the construct,
    // or -1 if it is not complete.
    if (isAsciiLetter(at(p)))
        return scanOpenTag(position);
    if (at(p) == '/') {
        qsizetype q = p + 1;
        if (!isAsciiLetter(at(q)))
            return -1;
        while (isAsciiAlphanumeric(at(q)) || at(q) == '-')
            ++q;
        // A closing tag may have whitespace after its name but no attributes.
        q = skipLinkWhitespace(q);
        return at(q) == '>' ? q + 1 : -1;
    }
    if (at(p) == '?') {
        const qsizetype close = instructionEnd.find(p + 1);
        return close < 0 ? -1 : close + 2;
    }
    if (at(p) != '!')
        return -1;
    if (s.mid(p, 3) == QLatin1String("!--")) {
        // "<!-->" and "<!--->" are complete comments. A search for "-->" starting behind the
        // opening would miss them and run on to a later one.
        if (at(p + 3) == '>')
            return p + 4;
        if (at(p + 3) == '-' && at(p + 4) == '>')
            return p + 5;
        const qsizetype close = commentEnd.find(p + 3);
        return close < 0 ? -1 : close + 3;
    }
    if (s.mid(p, 8) == QLatin1String("![CDATA[")) {
        const qsizetype close = cdataEnd.find(p + 8);
        return close < 0 ? -1 : close + 3;
    }
    if (isAsciiLetter(at(p + 1))) {
        const qsizetype close = tagEnd.find(p + 1);
        return close < 0 ? -1 : close + 1;
    }
    return -1;
}

bool Parser::handleAngle()
{
    QString destination;
    const qsizetype autolinkEnd = scanAutolink(i, &destination);
    if (autolinkEnd > 0) {
        flushText(i);
        // Leaves out both angle brackets: for "<ab:c>" at 0 the end is 6, so the slice starts at 1
        // and has length 4. For an email address the text shown thus lacks the "mailto:" of its
        // destination.
        const int node = addSlice(i + 1, autolinkEnd - i - 2);
        nodes[node].link = int(links.size());
        links.append(destination);
        i = autolinkEnd;
        textStart = i;
        return true;
    }
    // Raw HTML is kept as literal text and its inside is not parsed.
    const qsizetype htmlEnd = scanRawHtml(i);
    if (htmlEnd < 0)
        return false;
    // textStart stays put, so the tag joins the surrounding plain text. Jumping over it keeps a
    // "*" in an attribute value from acting as a delimiter.
    i = htmlEnd;
    return true;
}

}

// Whether a character may start inline syntax; "!" and "]" act only after a "[".
bool startsSyntax(QChar c)
{
    // Decides whether parse may skip the parser. A character that has an effect by itself must be
    // listed, or text containing it alone would be appended raw.
    switch (c.unicode()) {
    case '\\':
    case '&':
    case '`':
    case '*':
    case '_':
    case '[':
    case '<':
        return true;
    default:
        return false;
    }
}

NoteAttributedString parse(QStringView text)
{
    NoteAttributedString result;
    parse(text, result);
    return result;
}

void parse(QStringView text, NoteAttributedString& into)
{
    // Most lines of a note are plain words: one run, no parser needed.
    if (std::none_of(text.begin(), text.end(), startsSyntax)) {
        // Made once: clearing a fresh set per line shows in the profile.
        static const NoteTextAttributes plain;
        // Appends to what the string already holds, as the parser does, so one string can collect
        // several pieces of text.
        into.append(text, plain);
        return;
    }
    Parser(text).run(into);
}

}

}
