#include "notes/markdown/note_markdown_block.h"

#include "platform/unicode_text.h"

#include <QRegularExpression>

namespace qm {

namespace {

// "." and "$" as the line patterns mean them: no line terminator inside a match.
#define QM_ANY "[^\\n\\r\\x{85}\\x{2028}\\x{2029}]"

QRegularExpression linePattern(const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::UseUnicodePropertiesOption);
}

// The line patterns, compiled once.
struct LinePatterns {
    QRegularExpression heading = linePattern("^(#{1,6})\\s+(" QM_ANY "+?)(?:\\s+#+)?\\s*$");
    QRegularExpression divider = linePattern("^((\\*\\s*){3,}|(-\\s*){3,}|(_\\s*){3,})$");
    QRegularExpression quote = linePattern("^>\\s?(" QM_ANY "*)$");
    QRegularExpression checklist = linePattern("^(\\s*)([-+*])\\s+\\[([ xX])\\]\\s*(" QM_ANY "*)$");
    QRegularExpression bullet = linePattern("^(\\s*)([-+*])\\s+(" QM_ANY "+)$");
    QRegularExpression numbered = linePattern("^(\\s*)(\\d+)[.)]\\s+(" QM_ANY "+)$");
};

const LinePatterns& patterns()
{
    static const LinePatterns compiled;
    return compiled;
}

#undef QM_ANY

// Spaces and tabs: what trimming a line removes.
bool isHorizontalWhitespace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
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

// The first character after leading whitespace; the list patterns cannot match unless it is a marker or digit.
QChar firstNonSpace(QStringView line)
{
    for (const QChar c : line) {
        if (!UnicodeText::isWhitespace(c.unicode()))
            return c;
    }
    return QChar();
}

int indentOf(QStringView whitespace) { return int(whitespace.size() / 2); }

class BlockBuilder {
public:
    QList<NoteMarkdownBlock> blocks;

    void append(const NoteMarkdownBlock::Kind& kind, const QString& text = QString())
    {
        append(kind, text, lineNumber);
    }

    void append(const NoteMarkdownBlock::Kind& kind, const QString& text, int sourceLine)
    {
        blocks.append({int(blocks.size()), kind, text, sourceLine});
    }

    void flushParagraph()
    {
        if (paragraph.isEmpty())
            return;
        append(NoteMarkdownBlock::Kind::of(NoteMarkdownBlock::Kind::Case::paragraph), paragraph.join(QLatin1Char('\n')),
               lineNumber - int(paragraph.size()));
        paragraph.clear();
    }

    // The block's lines follow its opening fence.
    void emitCode()
    {
        append(NoteMarkdownBlock::Kind::of(NoteMarkdownBlock::Kind::Case::code), code.join(QLatin1Char('\n')),
               fenceLine + 1);
        code.clear();
        isInCode = false;
    }

    void addLine(QStringView line);

    QStringList paragraph;
    QStringList code;
    bool isInCode = false;
    QString fence;
    int fenceLine = 0;
    // The number of the line being added.
    int lineNumber = 0;
};

void BlockBuilder::addLine(QStringView line)
{
    using Kind = NoteMarkdownBlock::Kind;
    const QStringView trimmed = trimmedLine(line);

    if (isInCode) {
        if (trimmed.startsWith(fence))
            emitCode();
        else
            code.append(line.toString());
        return;
    }
    if (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"))) {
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
        const QRegularExpressionMatch match = patterns().heading.match(trimmed);
        if (match.hasMatch()) {
            flushParagraph();
            append(Kind::heading(int(match.capturedLength(1))), match.captured(2));
            return;
        }
    }
    if (first == QLatin1Char('*') || first == QLatin1Char('-') || first == QLatin1Char('_')) {
        if (patterns().divider.match(trimmed).hasMatch()) {
            flushParagraph();
            append(Kind::of(Kind::Case::divider));
            return;
        }
    }
    if (first == QLatin1Char('>')) {
        const QRegularExpressionMatch match = patterns().quote.match(trimmed);
        if (match.hasMatch()) {
            flushParagraph();
            append(Kind::of(Kind::Case::quote), match.captured(1));
            return;
        }
    }

    const QChar marker = firstNonSpace(line);
    if (marker == QLatin1Char('-') || marker == QLatin1Char('+') || marker == QLatin1Char('*')) {
        QRegularExpressionMatch match = patterns().checklist.match(line);
        if (match.hasMatch()) {
            flushParagraph();
            append(Kind::checklistItem(indentOf(match.capturedView(1)), match.captured(3).toLower() == QLatin1String("x"),
                                     match.captured(2)),
                 match.captured(4));
            return;
        }
        match = patterns().bullet.match(line);
        if (match.hasMatch()) {
            flushParagraph();
            append(Kind::unorderedItem(indentOf(match.capturedView(1)), match.captured(2)), match.captured(3));
            return;
        }
    } else if (marker.category() == QChar::Number_DecimalDigit || marker.isHighSurrogate()) {
        const QRegularExpressionMatch match = patterns().numbered.match(line);
        if (match.hasMatch()) {
            flushParagraph();
            append(Kind::orderedItem(indentOf(match.capturedView(1)), match.captured(2)), match.captured(3));
            return;
        }
    }
    paragraph.append(trimmed.toString());
}

}

QList<NoteMarkdownBlock> NoteMarkdownBlock::parse(const QString& markdown)
{
    QString text = markdown;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    BlockBuilder builder;
    builder.blocks.reserve(text.count(QLatin1Char('\n')) + 1);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        builder.addLine(QStringView(text).mid(start, (end < 0 ? text.size() : end) - start));
        ++builder.lineNumber;
        if (end < 0)
            break;
        start = end + 1;
    }
    builder.flushParagraph();
    if (builder.isInCode)
        builder.emitCode();
    return builder.blocks;
}

qsizetype NoteMarkdownBlock::checklistMarkIndex(QStringView line)
{
    const QRegularExpressionMatch match = patterns().checklist.match(line);
    return match.hasMatch() ? match.capturedStart(3) : -1;
}

bool NoteMarkdownBlock::isBlankLineAfterQuote(qsizetype index, const QList<NoteMarkdownBlock>& blocks)
{
    return index > 0 && blocks[index].kind.kind == Kind::Case::blankLine
        && blocks[index - 1].kind.kind == Kind::Case::quote;
}

}
