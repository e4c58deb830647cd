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

QTextBlockFormat blockFormat(const NoteTextAttributes& attributes)
{
    QTextBlockFormat format;
    if (attributes.headIndent) {
        format.setLeftMargin(*attributes.headIndent);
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

}

QTextCharFormat charFormat(const NoteTextAttributes& a)
{
    QTextCharFormat format;
    if (a.font) {
        format.setFontFamilies(familiesFor(a.font->monospaced));
        format.setFontPointSize(a.font->pointSize);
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

void write(const NoteAttributedString& string, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Equal attributes are stored once, so a format is built once per distinct set.
    std::unordered_map<const NoteTextAttributes*, QTextCharFormat> formats;
    const auto formatOf = [&formats](const NoteTextAttributes& attributes) -> const QTextCharFormat& {
        auto found = formats.find(&attributes);
        if (found == formats.end()) {
            found = formats.emplace(&attributes, charFormat(attributes)).first;
            cacheHash(found->second);
        }
        return found->second;
    };

    const QString& text = string.string();
    std::vector<std::pair<int, const NoteTextAttributes*>> indentedLines;
    qsizetype runStart = 0;
    bool atLineStart = true;
    for (const NoteAttributedString::Run& run : string.runs()) {
        const NoteTextAttributes& attributes = string.attributes(run);
        const QTextCharFormat& format = formatOf(attributes);
        const qsizetype runEnd = runStart + run.length;
        qsizetype pieceStart = runStart;
        while (pieceStart < runEnd) {
            if (atLineStart) {
                // Only quote lines differ from the default block format.
                if (attributes.headIndent)
                    indentedLines.emplace_back(cursor.position(), &attributes);
                atLineStart = false;
            }
            const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), pieceStart);
            const qsizetype pieceEnd = lineFeed < 0 || lineFeed >= runEnd ? runEnd : lineFeed;
            // The document copies the piece; no need for a string of its own.
            if (pieceEnd > pieceStart)
                cursor.insertText(QString::fromRawData(text.constData() + pieceStart, pieceEnd - pieceStart), format);
            if (pieceEnd < runEnd) {
                cursor.insertBlock(QTextBlockFormat(), format);
                atLineStart = true;
                pieceStart = pieceEnd + 1;
            } else {
                pieceStart = pieceEnd;
            }
        }
        runStart = runEnd;
    }
    // One cursor and one format per distinct set, moved from line to line.
    std::unordered_map<const NoteTextAttributes*, QTextBlockFormat> blockFormats;
    QTextCursor line(&document);
    for (const auto& [position, attributes] : indentedLines) {
        auto found = blockFormats.find(attributes);
        if (found == blockFormats.end()) {
            found = blockFormats.emplace(attributes, blockFormat(*attributes)).first;
            cacheHash(found->second);
        }
        line.setPosition(position);
        line.setBlockFormat(found->second);
    }
    cursor.endEditBlock();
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
