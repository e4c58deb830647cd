#include "notes/markdown/note_rich_text_document.h"

#include "platform/soft_line_break.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace qm {

namespace NoteRichTextDocument {

namespace {

const QStringList& familiesFor(bool monospaced)
{
    static const QStringList general{QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
    static const QStringList fixed{QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
    return monospaced ? fixed : general;
}

QTextBlockFormat blockFormat(const NoteTextAttributes& attributes, qreal scale)
{
    QTextBlockFormat format;
    if (attributes.headIndent) {
        format.setLeftMargin(*attributes.headIndent * scale);
        format.setTextIndent(0);
    }
    return format;
}

// The document looks every inserted format up by its hash. Each insertion
// works on its own copy, which recomputes a hash not yet cached, so cache it
// once on the shared original: comparing two formats computes and keeps both.
void cacheHash(const QTextFormat& format)
{
    QTextFormat unlike(format.type());
    unlike.setProperty(QTextFormat::UserProperty, true);
    [[maybe_unused]] const bool equal = format == unlike;
}

// The format of a line's paragraph, and of each paragraph a cut of the line starts.
QTextBlockFormat lineBlockFormat(const NoteTextAttributes* attributes, qreal scale)
{
    return attributes && attributes->headIndent ? blockFormat(*attributes, scale) : QTextBlockFormat();
}

// A number no other cut paragraph carries (see SoftLineBreak); writers run on workers too.
quint64 nextCutNumber()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

}

// Inserts a rendered string at a cursor, a stretch at a time, each line feed
// a new block and each cut of a long line (RenderedLineCuts) a block of the
// line's own format, building each distinct format once. Remembers where
// each line it started begins, so the lines can get their block formats.
class Writer {
public:
    Writer(const NoteAttributedString& string, qreal scale)
        : m_string(string)
        , m_scale(scale)
    {
    }

    // Starts a line at the cursor, at `from`, the start of a line of the string.
    void beginLine(QTextCursor& cursor, qsizetype from)
    {
        m_lines.push_back({cursor.position(), nullptr});
        const QString& text = m_string.string();
        const qsizetype lineEnd = lineFeedAtOrAfter(from);
        m_cuts.clear();
        m_nextCut = 0;
        if (lineEnd - from > RenderedLineCuts::longestLine) {
            for (const qsizetype cut : RenderedLineCuts::ofLine(QStringView(text).mid(from, lineEnd - from)))
                m_cuts.push_back(from + cut);
        }
    }

    // Units [from, to) of the string, going on where the last insert stopped.
    void insert(QTextCursor& cursor, qsizetype from, qsizetype to)
    {
        const QString& text = m_string.string();
        m_string.forEachRun(from, to - from, [&](qsizetype runStart, qsizetype length, const NoteTextAttributes& attributes) {
            const QTextCharFormat& format = formatOf(attributes);
            const qsizetype runEnd = runStart + length;
            for (qsizetype pieceStart = runStart; pieceStart < runEnd;) {
                qsizetype pieceEnd = std::min(lineFeedAtOrAfter(pieceStart), runEnd);
                const bool cutsHere = m_nextCut < m_cuts.size() && m_cuts[m_nextCut] <= pieceEnd
                    && m_cuts[m_nextCut] > pieceStart;
                if (cutsHere)
                    pieceEnd = m_cuts[m_nextCut];
                if (pieceEnd > pieceStart) {
                    if (!m_lines.back().second)
                        m_lines.back().second = &attributes;
                    // The document copies the piece; no need for a string of its own.
                    cursor.insertText(QString::fromRawData(text.constData() + pieceStart, pieceEnd - pieceStart), format);
                }
                if (cutsHere) {
                    QTextBlockFormat cut = lineBlockFormat(m_lines.back().second, m_scale);
                    cut.merge(SoftLineBreak::format(nextCutNumber()));
                    cursor.insertBlock(cut, format);
                    ++m_nextCut;
                    pieceStart = pieceEnd;
                    continue;
                }
                if (pieceEnd == runEnd)
                    break;
                cursor.insertBlock(QTextBlockFormat(), format);
                beginLine(cursor, pieceEnd + 1);
                pieceStart = pieceEnd + 1;
            }
        });
    }

    // Only quote lines differ from the default block format; `resetOthers`
    // gives the default back to lines that may have had another. Covers the
    // lines started since the last call; the line being written waits for
    // its end unless `isWhole`.
    void setBlockFormats(QTextDocument& document, bool resetOthers, bool isWhole = true)
    {
        const std::size_t count = isWhole || m_lines.empty() ? m_lines.size() : m_lines.size() - 1;
        // One cursor and one format per distinct set, moved from line to line.
        QTextCursor line(&document);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& [position, attributes] = m_lines[i];
            const bool indented = attributes && attributes->headIndent;
            if (!indented && !resetOthers)
                continue;
            auto found = m_blockFormats.find(indented ? attributes : nullptr);
            if (found == m_blockFormats.end()) {
                found = m_blockFormats.emplace(indented ? attributes : nullptr, lineBlockFormat(attributes, m_scale)).first;
                cacheHash(found->second);
            }
            line.setPosition(position);
            if (line.blockFormat() != found->second)
                line.setBlockFormat(found->second);
        }
        m_lines.erase(m_lines.begin(), m_lines.begin() + qsizetype(count));
    }

private:
    const QTextCharFormat& formatOf(const NoteTextAttributes& attributes)
    {
        auto found = m_formats.find(&attributes);
        if (found == m_formats.end()) {
            found = m_formats.emplace(&attributes, charFormat(attributes, m_scale)).first;
            cacheHash(found->second);
        }
        return found->second;
    }

    // Where the line going on at `from` ends: its line feed, or the string's
    // end. Looked for once per line, not once per run: a long line of many
    // runs would be read again for each.
    qsizetype lineFeedAtOrAfter(qsizetype from)
    {
        if (from < m_lineFeedSearchStart || from > m_lineFeed) {
            const QString& text = m_string.string();
            m_lineFeedSearchStart = from;
            m_lineFeed = text.indexOf(QLatin1Char('\n'), from);
            if (m_lineFeed < 0)
                m_lineFeed = text.size();
        }
        return m_lineFeed;
    }

    const NoteAttributedString& m_string;
    qreal m_scale;
    // The last line feed found, and where the search for it started.
    qsizetype m_lineFeedSearchStart = -1;
    qsizetype m_lineFeed = -1;
    // Equal attributes are stored once, so a format is built once per distinct set.
    std::unordered_map<const NoteTextAttributes*, QTextCharFormat> m_formats;
    std::unordered_map<const NoteTextAttributes*, QTextBlockFormat> m_blockFormats;
    std::vector<std::pair<int, const NoteTextAttributes*>> m_lines;
    // The cuts of the line being written, as positions in the string.
    std::vector<qsizetype> m_cuts;
    std::size_t m_nextCut = 0;
};

QTextCharFormat charFormat(const NoteTextAttributes& a, qreal scale)
{
    QTextCharFormat format;
    if (a.font) {
        format.setFontFamilies(familiesFor(a.font->monospaced));
        format.setFontPointSize(a.font->pointSize * scale);
        format.setFontWeight(a.font->bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(a.font->italic);
        format.setFontFixedPitch(a.font->monospaced);
    }
    if (a.foreground.isValid())
        format.setForeground(a.foreground);
    if (a.underline)
        format.setFontUnderline(true);
    if (a.strikethrough)
        format.setFontStrikeOut(true);
    if (a.hasLink()) {
        format.setAnchor(true);
        format.setAnchorHref(a.link);
    }
    if (a.inlineIntent)
        format.setProperty(inlineIntentProperty, int(a.inlineIntent));
    if (a.headIndent)
        format.setProperty(headIndentProperty, *a.headIndent);
    if (!a.paragraphKind.isNull())
        format.setProperty(paragraphKindProperty, a.paragraphKind);
    if (a.headingLevel)
        format.setProperty(headingLevelProperty, *a.headingLevel);
    if (!a.listPrefix.isNull())
        format.setProperty(listPrefixProperty, a.listPrefix);
    if (a.visiblePrefixLength)
        format.setProperty(visiblePrefixLengthProperty, *a.visiblePrefixLength);
    if (a.checklistChecked)
        format.setProperty(checklistCheckedProperty, *a.checklistChecked);
    if (a.textUnderline)
        format.setProperty(textUnderlineProperty, true);
    if (a.textStrikethrough)
        format.setProperty(textStrikethroughProperty, true);
    if (a.fontSize)
        format.setProperty(fontSizeProperty, *a.fontSize);
    if (a.quoteBackground.isValid())
        format.setProperty(quoteBackgroundProperty, a.quoteBackground);
    return format;
}

NoteTextAttributes attributes(const QTextCharFormat& format)
{
    NoteTextAttributes a;
    if (format.hasProperty(QTextFormat::FontPointSize))
        a.font = NoteFont{format.fontPointSize(), format.fontWeight() >= QFont::Bold, format.fontItalic(),
                          format.fontFixedPitch()};
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        a.foreground = format.foreground().color();
    a.underline = format.fontUnderline();
    a.strikethrough = format.fontStrikeOut();
    if (format.isAnchor()) {
        const QString href = format.anchorHref();
        a.link = href.isNull() ? QStringLiteral("") : href;
    }
    a.inlineIntent = quint8(format.intProperty(inlineIntentProperty));
    if (format.hasProperty(headIndentProperty))
        a.headIndent = format.doubleProperty(headIndentProperty);
    if (format.hasProperty(paragraphKindProperty))
        a.paragraphKind = format.stringProperty(paragraphKindProperty);
    if (format.hasProperty(headingLevelProperty))
        a.headingLevel = format.intProperty(headingLevelProperty);
    if (format.hasProperty(listPrefixProperty))
        a.listPrefix = format.stringProperty(listPrefixProperty);
    if (format.hasProperty(visiblePrefixLengthProperty))
        a.visiblePrefixLength = format.intProperty(visiblePrefixLengthProperty);
    if (format.hasProperty(checklistCheckedProperty))
        a.checklistChecked = format.boolProperty(checklistCheckedProperty);
    a.textUnderline = format.boolProperty(textUnderlineProperty);
    a.textStrikethrough = format.boolProperty(textStrikethroughProperty);
    if (format.hasProperty(fontSizeProperty))
        a.fontSize = format.doubleProperty(fontSizeProperty);
    if (format.hasProperty(quoteBackgroundProperty))
        a.quoteBackground = format.colorProperty(quoteBackgroundProperty);
    return a;
}

Fill::Fill(const NoteAttributedString& string, QTextDocument& document, qreal scale)
    : m_string(string)
    , m_document(document)
    , m_writer(std::make_unique<Writer>(string, scale))
{
    document.clear();
    QTextCursor cursor(&document);
    m_writer->beginLine(cursor, 0);
}

Fill::~Fill() = default;

bool Fill::step(qsizetype units)
{
    const QString& text = m_string.string();
    qsizetype to = std::min(text.size(), m_filled + std::max<qsizetype>(units, 1));
    // Never between the two halves of a surrogate pair.
    if (to < text.size() && text[to - 1].isHighSurrogate())
        ++to;
    QTextCursor cursor(&m_document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    m_writer->insert(cursor, m_filled, to);
    m_filled = to;
    m_writer->setBlockFormats(m_document, false, isDone());
    cursor.endEditBlock();
    return isDone();
}

bool Fill::isDone() const { return m_filled == m_string.length(); }

void write(const NoteAttributedString& string, QTextDocument& document, qreal scale)
{
    Fill(string, document, scale).step(string.length());
}

void replace(QTextDocument& document, const NoteAttributedString& string, const NoteRenderingChange& change,
             qreal scale, const RenderedLineCuts& shownCuts)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(int(shownCuts.documentPosition(change.start)));
    cursor.setPosition(int(shownCuts.documentPosition(change.oldEnd)), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    Writer writer(string, scale);
    writer.beginLine(cursor, change.start);
    writer.insert(cursor, change.start, change.newEnd);
    // The first line keeps the block format of the line it replaces: set every line's.
    writer.setBlockFormats(document, true);
    cursor.endEditBlock();
}

NoteTextAttributes attributesAt(const QTextDocument& document, qsizetype position)
{
    const QTextBlock block = document.findBlock(int(position));
    if (!block.isValid())
        return {};
    if (position >= block.position() + block.length() - 1)
        return block.next().isValid() ? attributes(block.next().charFormat()) : NoteTextAttributes();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(int(position)))
            return attributes(fragment.charFormat());
    }
    return {};
}

NoteAttributedString read(const QTextDocument& document)
{
    NoteAttributedString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A cut of a long line is the view's alone.
        if (block != document.begin() && !SoftLineBreak::startsBlock(block))
            result.append(QStringLiteral("\n"), attributes(block.charFormat()));
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                result.append(fragment.text(), attributes(fragment.charFormat()));
        }
    }
    return result;
}

}

}
