#include "notes/markdown/note_markdown_renderer.h"

#include "notes/markdown/inline_markdown_parser.h"
#include "notes/markdown/note_markdown_block.h"
#include "notes/markdown/tag_markers.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qm {

namespace NoteMarkdownRenderer {

namespace {

using Case = NoteMarkdownBlock::Kind::Case;

// Stands for "~~" while the inline parser runs; same length, so positions agree.
const QString tildePair = QStringLiteral("~~");
const QString protectedPair = QString(2, QChar(0xE000));
const QString zeroWidthSpace = QString(QChar(0x200B));
// Made once: clearing a fresh set per line shows in the profile.
const NoteTextAttributes noAttributes;

QString paragraphKindName(Case kind)
{
    switch (kind) {
    case Case::heading: return QStringLiteral("heading");
    case Case::unorderedItem: return QStringLiteral("unordered");
    case Case::checklistItem: return QStringLiteral("checklist");
    case Case::orderedItem: return QStringLiteral("ordered");
    case Case::paragraph: return QStringLiteral("paragraph");
    case Case::quote: return QStringLiteral("quote");
    case Case::code: return QStringLiteral("code");
    case Case::divider: return QStringLiteral("divider");
    case Case::blankLine: return QStringLiteral("blankLine");
    }
    return QString();
}

// Replaces each pair of `from` with a pair of `to`, left to right as
// QString::replace would; whether any was replaced.
bool replacePairs(QString& text, QChar from, QChar to)
{
    bool replaced = false;
    for (qsizetype at = text.indexOf(from); at >= 0 && at + 1 < text.size(); at = text.indexOf(from, at + 1)) {
        if (text.at(at + 1) != from)
            continue;
        text[at] = to;
        text[++at] = to;
        replaced = true;
    }
    return replaced;
}

// Turns the stand-ins for "~~" in `string`, from `from` on, back into "~~".
void restoreTildePairs(NoteAttributedString& string, qsizetype from)
{
    const QString& text = string.string();
    const QChar standIn = protectedPair.front();
    for (qsizetype at = text.indexOf(standIn, from); at >= 0 && at + 1 < text.size(); at = text.indexOf(standIn, at + 1)) {
        if (text.at(at + 1) != standIn)
            continue;
        string.replaceCharacter(at, tildePair.front());
        string.replaceCharacter(++at, tildePair.front());
    }
}

void appendSegment(NoteAttributedString& result, QStringView segment, std::optional<qreal> fontSize)
{
    if (segment.isEmpty())
        return;
    if (!fontSize) {
        // Parsed straight into the line: no string of its own to make and copy over.
        const qsizetype start = result.length();
        InlineMarkdownParser::parse(segment, result);
        restoreTildePairs(result, start);
        return;
    }
    NoteAttributedString parsed = InlineMarkdownParser::parse(segment);
    restoreTildePairs(parsed, 0);
    parsed.modifyAll([&](NoteTextAttributes& attributes) {
        const NoteFont taken = attributes.font.value_or(NoteFont{bodyFontSize});
        attributes.font = NoteFont{*fontSize, taken.bold, taken.italic, false};
        attributes.fontSize = *fontSize;
    });
    result.append(std::move(parsed));
}

struct Prefixes {
    QString drawn;
    QString list;
};

Prefixes prefixesOf(const NoteMarkdownBlock::Kind& kind)
{
    switch (kind.kind) {
    case Case::unorderedItem:
    case Case::checklistItem:
    case Case::orderedItem:
        break;
    default:
        return {};
    }
    const QString drawnIndent(4 * kind.indent, QLatin1Char(' '));
    const QString listIndent(2 * kind.indent, QLatin1Char(' '));
    switch (kind.kind) {
    case Case::unorderedItem:
        return {drawnIndent + QChar(0x2022) + QLatin1String("  "), listIndent + kind.marker + QLatin1Char(' ')};
    case Case::checklistItem:
        return {drawnIndent + QChar(kind.checked ? 0x2611 : 0x2610) + QLatin1String("  "),
                listIndent + kind.marker + QLatin1Char(' ')};
    default:
        return {drawnIndent + kind.number + QLatin1String(".  "), listIndent + kind.number + QLatin1String(". ")};
    }
}

// Whether inline Markdown leaves `text` as it is, one run of no attributes:
// no character that may start inline syntax, a tag marker or a font-size
// span ("!" and "]" act only after "["), nor the stand-in for "~~".
bool isPlainInline(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        switch (c.unicode()) {
        case '\\': case '&': case '`': case '*': case '_': case '[': case '<': case '~': case 0xE000:
            return true;
        default:
            return false;
        }
    });
}

// A note's lines come in a few kinds (list items of a few indents and
// numbers, headings of a few levels): their prefixes are made once, and the
// line attributes of a kind turn each inline style into the rendering's
// style once.
class LineKinds {
public:
    // What part of a line a style is for: the checklist box and the blank
    // line after a quote are styled apart from the rest.
    enum class Part { line, bandedBlank, box };

    struct Made {
        Prefixes prefixes;
        QString paragraphKind;
        qreal baseSize = bodyFontSize;
        // Inline attributes and the rendering's style they became, per part.
        std::vector<std::pair<NoteTextAttributes, quint32>> styles[3];
        // The style of text without inline attributes, per part: most runs are such.
        std::optional<quint32> plainStyles[3];
    };

    Made& of(const NoteMarkdownBlock::Kind& kind)
    {
        // Neighbouring lines are mostly of one kind: the last one found is tried first.
        if (m_last < m_entries.size() && isSame(m_entries[m_last].first, kind))
            return m_entries[m_last].second;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (isSame(m_entries[i].first, kind)) {
                m_last = i;
                return m_entries[i].second;
            }
        }
        // A note with more kinds (many numbers) makes the oldest ones again.
        const QString paragraphKind = paragraphKindName(kind.kind);
        std::pair<NoteMarkdownBlock::Kind, Made> made{
            kind, {prefixesOf(kind), paragraphKind, baseFontSize(paragraphKind, kind.level), {}, {}}};
        if (m_entries.size() < limit) {
            m_last = m_entries.size();
            m_entries.push_back(std::move(made));
        } else {
            m_last = m_replaced++ % limit;
            m_entries[m_last] = std::move(made);
        }
        return m_entries[m_last].second;
    }

    // The style of `result` for `inlineAttributes` in `part` of a line of
    // `made`'s kind, `lineAttributes` making it on first use. Kinds with many
    // inline styles (a link each) keep only their first few.
    template <typename LineAttributes>
    static quint32 styleOf(Made& made, Part part, const NoteTextAttributes& inlineAttributes,
                           NoteAttributedString& result, const LineAttributes& lineAttributes)
    {
        auto& styles = made.styles[int(part)];
        for (const auto& [attributes, style] : styles) {
            if (attributes == inlineAttributes)
                return style;
        }
        NoteTextAttributes attributes = inlineAttributes;
        lineAttributes(attributes);
        const quint32 style = result.styleIndex(attributes);
        if (styles.size() < stylesKept)
            styles.emplace_back(inlineAttributes, style);
        return style;
    }

    // The style of text without inline attributes: as `styleOf` gives it, without comparing attributes.
    template <typename LineAttributes>
    static quint32 plainStyleOf(Made& made, Part part, NoteAttributedString& result,
                                const LineAttributes& lineAttributes)
    {
        std::optional<quint32>& style = made.plainStyles[int(part)];
        if (!style)
            style = styleOf(made, part, noAttributes, result, lineAttributes);
        return *style;
    }

private:
    // Equal kinds, mostly told apart by their numbers: markers share one string.
    static bool isSame(const NoteMarkdownBlock::Kind& a, const NoteMarkdownBlock::Kind& b)
    {
        const auto isSameText = [](const QString& x, const QString& y) {
            return (x.size() == y.size() && x.constData() == y.constData()) || x == y;
        };
        return a.kind == b.kind && a.level == b.level && a.indent == b.indent && a.checked == b.checked
            && isSameText(a.marker, b.marker) && isSameText(a.number, b.number);
    }

    static constexpr std::size_t limit = 32;
    static constexpr std::size_t stylesKept = 8;
    std::vector<std::pair<NoteMarkdownBlock::Kind, Made>> m_entries;
    std::size_t m_last = 0;
    std::size_t m_replaced = 0;
};

// Appends the block's line of rich text to `result`; returns how many lines
// its text holds. `line` is room for the line's inline rendering, reused line after line.
qsizetype appendLine(NoteAttributedString& result, const NoteMarkdownBlock& block,
                     const NoteMarkdownBlock::Kind* previous, const QColor& textColor, const QColor& band,
                     LineKinds& lineKinds, NoteAttributedString& line)
{
    const Case kind = block.kind.kind;
    const bool isBandedBlank = NoteMarkdownBlock::isBlankLineAfterQuote(block.kind, previous);

    // The line's own rich text; text that inline Markdown leaves alone is
    // one plain run and skips it.
    QStringView plainText;
    bool isPlain = true;
    if (kind == Case::code)
        plainText = block.text.isEmpty() ? QStringView(zeroWidthSpace) : QStringView(block.text);
    else if (kind == Case::divider)
        plainText = zeroWidthSpace;
    else if (isBandedBlank)
        plainText = u" ";
    else if (isPlainInline(block.text))
        plainText = block.text;
    else {
        line.clear();
        renderInline(block.text, line);
        applyTagMarkers(line);
        // A line inline Markdown left empty ("[](x)") is appended as an empty plain one.
        isPlain = line.isEmpty();
    }
    const QStringView text = isPlain ? plainText : QStringView(line.string());

    // The drawn prefix is plain text before the line: the inline fonts below
    // leave it alone, and it takes the line attributes as the rest does.
    LineKinds::Made& made = lineKinds.of(block.kind);
    const Prefixes& prefixes = made.prefixes;
    // Only a paragraph, a code block or inline Markdown (a reference to a line
    // feed) puts a line feed inside a line's text.
    const bool mayBreak = !isPlain || kind == Case::paragraph || kind == Case::code;
    qsizetype lineCount = 1;
    for (qsizetype at = mayBreak ? text.indexOf(u'\n') : -1; at >= 0; at = text.indexOf(u'\n', at + 1))
        ++lineCount;
    if (text.isEmpty() && prefixes.drawn.isEmpty())
        return lineCount;

    const QString& kindName = made.paragraphKind;
    const qreal baseSize = made.baseSize;
    const bool isListItem = !prefixes.drawn.isEmpty();
    const auto lineAttributes = [&](NoteTextAttributes& attributes) {
        if (attributes.inlineIntent) {
            attributes.font = NoteFont{bodyFontSize, bool(attributes.inlineIntent & NoteTextAttributes::stronglyEmphasized),
                                       bool(attributes.inlineIntent & NoteTextAttributes::emphasized), false};
        }
        if (kind == Case::quote) {
            attributes.headIndent = quoteIndent;
            attributes.quoteBackground = band;
        } else if (isBandedBlank) {
            attributes.quoteBackground = band;
        }
        if (isListItem) {
            attributes.visiblePrefixLength = int(prefixes.drawn.size());
            attributes.listPrefix = prefixes.list;
        }
        if (kind == Case::heading)
            attributes.headingLevel = block.kind.level;
        attributes.paragraphKind = kindName;
        if (kind == Case::checklistItem)
            attributes.checklistChecked = block.kind.checked;
        const NoteFont taken = attributes.font.value_or(NoteFont{bodyFontSize});
        const qreal size = attributes.fontSize.value_or(baseSize);
        attributes.font = kind == Case::code ? NoteFont{size, false, false, true}
                                             : NoteFont{size, taken.bold, taken.italic, false};
        // Links keep their color over the line's.
        attributes.foreground = attributes.hasLink() ? linkColor() : textColor;
        if (attributes.hasLink())
            attributes.underline = true;
    };
    const auto boxAttributes = [&](NoteTextAttributes& attributes) {
        lineAttributes(attributes);
        attributes.font = NoteFont{checklistBoxFontSize};
    };
    using Part = LineKinds::Part;
    const Part part = isBandedBlank ? Part::bandedBlank : Part::line;
    const auto plainStyle = [&] { return LineKinds::plainStyleOf(made, part, result, lineAttributes); };

    const QStringView drawn = prefixes.drawn;
    if (kind == Case::checklistItem) {
        const qsizetype box = 4 * block.kind.indent;
        result.append(drawn.first(box), plainStyle());
        result.append(drawn.sliced(box, 1), LineKinds::plainStyleOf(made, Part::box, result, boxAttributes));
        result.append(drawn.sliced(box + 1), plainStyle());
    } else if (!drawn.isEmpty()) {
        result.append(drawn, plainStyle());
    }
    if (isPlain) {
        result.append(text, plainStyle());
        return lineCount;
    }
    qsizetype start = 0;
    for (const NoteAttributedString::Run& run : line.runs()) {
        result.append(text.sliced(start, run.length),
                      LineKinds::styleOf(made, part, line.attributes(run), result, lineAttributes));
        start += run.length;
    }
    return lineCount;
}

}

NoteAttributedString renderAttributedString(const QString& markdown, const QColor& textColor)
{
    return render(markdown, textColor).string;
}

Rendering render(const QString& markdown, const QColor& textColor)
{
    const QColor band = quoteBackground(textColor);
    NoteTextAttributes lineFeed;
    lineFeed.foreground = textColor;

    Rendering rendering;
    rendering.textColor = textColor;
    NoteAttributedString& result = rendering.string;
    // Prefixes add a few units per line and most lines hold a few runs.
    qsizetype lines = 1;
    for (qsizetype at = markdown.indexOf(QLatin1Char('\n')); at >= 0; at = markdown.indexOf(QLatin1Char('\n'), at + 1))
        ++lines;
    result.reserve(markdown.size() + 8 * lines, std::size_t(lines) * 3);
    rendering.sourceLines.reserve(std::size_t(lines));
    std::optional<NoteMarkdownBlock::Kind> previous;
    std::optional<quint32> lineFeedStyle;
    LineKinds lineKinds;
    NoteAttributedString line;
    NoteMarkdownBlock::parse(markdown, [&](NoteMarkdownBlock&& block) {
        if (previous) {
            if (!lineFeedStyle)
                lineFeedStyle = result.styleIndex(lineFeed);
            result.append(u"\n", *lineFeedStyle);
        }
        const qsizetype lineCount = appendLine(result, block, previous ? &*previous : nullptr, textColor, band, lineKinds, line);
        const bool spansLines = block.kind.kind == Case::paragraph || block.kind.kind == Case::code;
        for (qsizetype j = 0; j < lineCount; ++j)
            rendering.sourceLines.push_back(block.sourceLine + (spansLines ? int(j) : 0));
        previous = std::move(block.kind);
    });
    return rendering;
}

namespace {

// Whether "<span" or "</span" (in any case) occurs: every match of the span expression starts so.
bool mayHoldSpanTag(QStringView text)
{
    static const QLatin1String span("span");
    for (qsizetype at = text.indexOf(QLatin1Char('<')); at >= 0; at = text.indexOf(QLatin1Char('<'), at + 1)) {
        const qsizetype name = at + 1 < text.size() && text[at + 1] == QLatin1Char('/') ? at + 2 : at + 1;
        if (text.mid(name, span.size()).compare(span, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}

std::optional<int> Rendering::sourceLineAt(qsizetype position) const
{
    const QString& text = string.string();
    if (position < 0 || position > text.size())
        return std::nullopt;
    const auto line = std::size_t(QStringView(text).left(position).count(u'\n'));
    if (line >= sourceLines.size())
        return std::nullopt;
    return sourceLines[line];
}

NoteAttributedString renderInline(const QString& text)
{
    NoteAttributedString result;
    renderInline(text, result);
    return result;
}

void renderInline(const QString& text, NoteAttributedString& result)
{
    QString protectedText = text;
    if (text.contains(tildePair.front()))
        replacePairs(protectedText, tildePair.front(), protectedPair.front());
    std::vector<qreal> sizes;
    const auto currentSize = [&]() -> std::optional<qreal> {
        if (sizes.empty())
            return std::nullopt;
        return sizes.back();
    };

    // Most blocks hold no span at all; skip the expression for them.
    if (!mayHoldSpanTag(text)) {
        appendSegment(result, protectedText, std::nullopt);
        return;
    }
    qsizetype cursor = 0;
    QRegularExpressionMatchIterator matches = spanFontSizeExpression().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > cursor)
            appendSegment(result, QStringView(protectedText).mid(cursor, match.capturedStart() - cursor), currentSize());
        if (match.capturedStart(1) < 0) {
            if (!sizes.empty())
                sizes.pop_back();
            else
                appendSegment(result, QStringView(protectedText).mid(match.capturedStart(), match.capturedLength()),
                              std::nullopt);
        } else {
            bool ok = false;
            const double value = match.captured(1).toDouble(&ok);
            if (ok)
                sizes.push_back(std::min(72.0, std::max(8.0, value)));
        }
        cursor = match.capturedEnd();
    }
    appendSegment(result, QStringView(protectedText).mid(cursor), currentSize());
}

void applyTagMarkers(NoteAttributedString& string)
{
    TagMarkers::apply(string, QStringLiteral("<u>"), QStringLiteral("</u>"), [](NoteTextAttributes& attributes) {
        attributes.underline = true;
        attributes.textUnderline = true;
    });
    TagMarkers::apply(string, tildePair, tildePair, [](NoteTextAttributes& attributes) {
        attributes.strikethrough = true;
        attributes.textStrikethrough = true;
    });
}

const QRegularExpression& spanFontSizeExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("<span\\s+style\\s*=\\s*[\"']\\s*font-size\\s*:\\s*(\\d+(?:\\.\\d+)?)px\\s*;?\\s*[\"']\\s*>|</span>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

QColor quoteBackground(const QColor& textColor)
{
    const QColor rgb = textColor.toRgb();
    if (!rgb.isValid())
        return QColor::fromRgbF(0.94f, 0.94f, 0.94f);
    const float brightness = std::max({rgb.redF(), rgb.greenF(), rgb.blueF()});
    const float white = brightness > 0.5f ? 0.22f : 0.94f;
    return QColor::fromRgbF(white, white, white);
}

QColor linkColor()
{
    return QColor(0x00, 0x7A, 0xFF);
}

qreal baseFontSize(const QString& paragraphKind, int headingLevel)
{
    if (paragraphKind == QLatin1String("heading")) {
        static constexpr qreal sizes[] = {30, 25, 21, 18, 16, 14};
        return sizes[std::clamp(headingLevel, 1, 6) - 1];
    }
    if (paragraphKind == QLatin1String("code"))
        return 13;
    return bodyFontSize;
}

}

}
