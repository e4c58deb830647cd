/*
 * Turns styled text back into Markdown in one pass over its lines. The attributes at the start of
 * a line decide its block prefix and whether a code fence opens or closes before it. The rest of
 * the line is read run by run, and neighbouring runs of equal inline style are joined before
 * markers are put around them. Run starts are computed once per string and passed down, so they
 * hold only while the string stays unchanged.
 */
#include "notes/markdown/note_markdown_converter.h"

#include "notes/document/whitespace_split.h"

#include <QStringList>

namespace qm {

namespace NoteMarkdownConverter {

namespace {

const QString fence = QStringLiteral("```");

struct InlineStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    QString link;

    friend bool operator==(const InlineStyle&, const InlineStyle&) = default;
};

// Reads textUnderline, not the plain underline flag: the renderer sets the latter on links too,
// and each link would come back wrapped in <u>.
InlineStyle styleOf(const NoteTextAttributes& attributes)
{
    const NoteFont font = attributes.font.value_or(NoteFont{});
    return {font.bold, font.italic, attributes.textUnderline, attributes.textStrikethrough, attributes.link};
}

// A destination that reads back as one: kept as is unless it holds whitespace,
// controls or unbalanced parentheses, which only the pointy form carries.
QString linkDestination(const QString& destination)
{
    int depth = 0;
    bool needsPointy = false;
    // A depth below zero is unbalanced even if it ends at 0, as in ")(". A parenthesis left open,
    // as in "a(b", ends at 1 and is caught after the loop.
    for (const QChar c : destination) {
        if (c.unicode() <= 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>'))
            needsPointy = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            needsPointy = true;
    }
    if (!needsPointy && depth == 0)
        return destination;
    QString escaped = destination;
    // Inner angle brackets would end the pointy form early, and it cannot span lines, so a line
    // feed becomes a space.
    escaped.replace(QLatin1Char('<'), QLatin1String("\\<")).replace(QLatin1Char('>'), QLatin1String("\\>"));
    escaped.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('<') + escaped + QLatin1Char('>');
}

// Markers go around the core only, since "** a**" does not read as bold: " a " in bold and
// underline gives " **<u>a</u>** ". A run of whitespace alone loses its style.
void writeRun(QString& out, const QString& text, const InlineStyle& style)
{
    const WhitespaceSplit split = splitSurroundingWhitespace(text);
    if (split.core.isEmpty()) {
        out += text;
        return;
    }
    QString core = split.core;
    if (style.underline)
        core = QLatin1String("<u>") + core + QLatin1String("</u>");
    if (style.strikethrough)
        core = QLatin1String("~~") + core + QLatin1String("~~");
    const QLatin1String emphasis = style.bold && style.italic ? QLatin1String("***")
        : style.bold                                         ? QLatin1String("**")
        : style.italic                                       ? QLatin1String("*")
                                                             : QLatin1String("");
    core = emphasis + core + emphasis;
    // Null means no link; an empty destination still writes "[a]()".
    if (!style.link.isNull())
        core = QLatin1Char('[') + core + QLatin1String("](") + linkDestination(style.link) + QLatin1Char(')');
    out += split.leading + core + split.trailing;
}

}

namespace {

QString inlineMarkdown(const NoteAttributedString& string, qsizetype start, qsizetype length,
                       const std::vector<qsizetype>& starts)
{
    QString out;
    if (length <= 0)
        return out;
    QString pending;
    InlineStyle pendingStyle;
    string.forEachRun(start, length, [&](qsizetype from, qsizetype count, const NoteTextAttributes& attributes) {
        const InlineStyle style = styleOf(attributes);
        // Runs may differ only in size or color, which Markdown markers here don't carry. Written
        // apart, two bold ones would give "**a****b**".
        if (!pending.isEmpty() && !(style == pendingStyle)) {
            writeRun(out, pending, pendingStyle);
            pending.clear();
        }
        pendingStyle = style;
        pending += QStringView(string.string()).mid(from, count);
    }, &starts);
    // The loop writes a run only when the style changes, so the last one is still pending.
    if (!pending.isEmpty())
        writeRun(out, pending, pendingStyle);
    return out;
}

}

QString inlineMarkdown(const NoteAttributedString& string, qsizetype start, qsizetype length)
{
    return inlineMarkdown(string, start, length, string.runStarts());
}

QString markdown(const NoteAttributedString& string)
{
    if (string.isEmpty())
        return QString();
    const QString& text = string.string();
    const std::vector<qsizetype> starts = string.runStarts();

    QStringList lines;
    bool isInCode = false;
    qsizetype lineStart = 0;
    // Our rich text ends lines only with line feeds; a line separator inside
    // a paragraph is text and stays in its line.
    while (lineStart < text.size()) {
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype contentEnd = lineFeed < 0 ? text.size() : lineFeed;
        const qsizetype contentLength = contentEnd - lineStart;
        // An empty line reads its line feed, so a blank line inside code stays in the code.
        const NoteTextAttributes& attributes = string.attributesAt(lineStart, starts);

        const QString& kind = attributes.paragraphKind;
        const bool isCode = kind == QLatin1String("code");
        // Consecutive code lines share one pair of fences; each fence is an entry of its own in
        // the list.
        if (isCode != isInCode) {
            lines.append(fence);
            isInCode = isCode;
        }

        QString prefix;
        if (attributes.headingLevel)
            prefix = QString(*attributes.headingLevel, QLatin1Char('#')) + QLatin1Char(' ');
        else if (kind == QLatin1String("quote"))
            prefix = QStringLiteral("> ");
        else if (kind == QLatin1String("checklist"))
            prefix = (attributes.listPrefix.isNull() ? QStringLiteral("- ") : attributes.listPrefix)
                + (attributes.checklistChecked.value_or(false) ? QLatin1String("[x] ") : QLatin1String("[ ] "));
        else
            prefix = attributes.listPrefix;

        if (isCode) {
            // The renderer draws an empty code line as a zero width space, which must not reach
            // the note.
            lines.append(text.mid(lineStart, contentLength).remove(QChar(0x200B)));
        } else if (kind == QLatin1String("divider")) {
            lines.append(QStringLiteral("---"));
        } else if (kind == QLatin1String("blankLine")) {
            lines.append(prefix);
        } else {
            // Skips the drawn prefix, which the Markdown one replaces: "•  " is 3 characters,
            // written as "- ". The cap keeps the start inside a line shorter than its recorded
            // prefix.
            const qsizetype skipped = std::min<qsizetype>(attributes.visiblePrefixLength.value_or(0), contentLength);
            lines.append(prefix + inlineMarkdown(string, lineStart + skipped, contentLength - skipped, starts));
        }

        if (lineFeed < 0)
            break;
        lineStart = lineFeed + 1;
    }
    if (isInCode)
        lines.append(fence);

    // A final line feed adds no entry to the list, so "a\n" joins to "a" and gets it back here.
    QString result = lines.join(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        result += QLatin1Char('\n');
    return result;
}

}

}
