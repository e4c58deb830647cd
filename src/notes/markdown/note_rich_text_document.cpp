#include "notes/markdown/note_rich_text_document.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

// Inserts stretches of a rendered string at a cursor, each line feed a new
// block, building each distinct format once. Remembers where each line it
// started begins, so the lines can get their block formats afterwards.
class Writer {
public:
    Writer(const NoteAttributedString& string, qreal scale)
        : m_string(string)
        , m_scale(scale)
    {
    }

    // Units [from, to) of the string, `from` being the start of a line.
    void insert(QTextCursor& cursor, qsizetype from, qsizetype to)
    {
        const QString& text = m_string.string();
        m_lines.push_back({cursor.position(), nullptr});
        m_string.forEachRun(from, to - from, [&](qsizetype runStart, qsizetype length, const NoteTextAttributes& attributes) {
            const QTextCharFormat& format = formatOf(attributes);
            const qsizetype runEnd = runStart + length;
            for (qsizetype pieceStart = runStart; pieceStart < runEnd;) {
                const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), pieceStart);
                const qsizetype pieceEnd = lineFeed < 0 || lineFeed >= runEnd ? runEnd : lineFeed;
                if (pieceEnd > pieceStart) {
                    if (!m_lines.back().second)
                        m_lines.back().second = &attributes;
                    // The document copies the piece; no need for a string of its own.
                    cursor.insertText(QString::fromRawData(text.constData() + pieceStart, pieceEnd - pieceStart), format);
                }
                if (pieceEnd == runEnd)
                    break;
                cursor.insertBlock(QTextBlockFormat(), format);
                m_lines.push_back({cursor.position(), nullptr});
                pieceStart = pieceEnd + 1;
            }
        });
    }

    // Only quote lines differ from the default block format; `resetOthers`
    // gives the default back to lines that may have had another.
    void setBlockFormats(QTextDocument& document, bool resetOthers)
    {
        // One cursor and one format per distinct set, moved from line to line.
        std::unordered_map<const NoteTextAttributes*, QTextBlockFormat> formats;
        QTextCursor line(&document);
        for (const auto& [position, attributes] : m_lines) {
            const bool indented = attributes && attributes->headIndent;
            if (!indented && !resetOthers)
                continue;
            auto found = formats.find(indented ? attributes : nullptr);
            if (found == formats.end()) {
                found = formats.emplace(indented ? attributes : nullptr,
                                        indented ? blockFormat(*attributes, m_scale) : QTextBlockFormat()).first;
                cacheHash(found->second);
            }
            line.setPosition(position);
            if (line.blockFormat() != found->second)
                line.setBlockFormat(found->second);
        }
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

    const NoteAttributedString& m_string;
    qreal m_scale;
    // Equal attributes are stored once, so a format is built once per distinct set.
    std::unordered_map<const NoteTextAttributes*, QTextCharFormat> m_formats;
    std::vector<std::pair<int, const NoteTextAttributes*>> m_lines;
};

}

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

void write(const NoteAttributedString& string, QTextDocument& document, qreal scale)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    Writer writer(string, scale);
    writer.insert(cursor, 0, string.length());
    writer.setBlockFormats(document, false);
    cursor.endEditBlock();
}

void replace(QTextDocument& document, const NoteAttributedString& string, const NoteRenderingChange& change,
             qreal scale)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(int(change.start));
    cursor.setPosition(int(change.oldEnd), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    Writer writer(string, scale);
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
        if (block != document.begin())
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
