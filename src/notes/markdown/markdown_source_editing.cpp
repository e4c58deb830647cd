/*
 * Turns an editing request on Markdown source into a description of the change, leaving the text
 * itself untouched. perform picks the operation for a toolbar or dialog action; the checklist
 * toggle and Return handling are called directly. Operations that depend on lines find them
 * through lineAt, so they agree on where a line starts and ends. The results hold ranges in the
 * text as passed in, plus the selection to set afterwards, so they fit that exact text and no
 * later state of it. No state is shared between calls except two constant compiled patterns.
 */
#include "notes/markdown/markdown_source_editing.h"

#include "notes/document/link_url.h"
#include "notes/document/whitespace_split.h"
#include "platform/unicode_text.h"

#include <QRegularExpression>

namespace qm {

namespace MarkdownSourceEditing {

namespace {

// ---- Lines ----------------------------------------------------------------

bool isBreakUnit(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// Whether a line ends right after `index`: a break unit, but not the CR of a CR LF.
bool endsLine(QStringView text, qsizetype index)
{
    if (!isBreakUnit(text[index]))
        return false;
    // In "a\r\nb" the CR at 1 gives false and the LF at 2 gives true, so the pair closes one line
    // instead of leaving an empty line between its halves.
    return !(text[index] == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n');
}

// Length of the break starting at `index`: 2 for CR LF, 1 for another break unit, 0 at the end of
// the text or on an ordinary character.
qsizetype breakLength(QStringView text, qsizetype index)
{
    if (index >= text.size() || !isBreakUnit(text[index]))
        return 0;
    return text[index] == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n' ? 2 : 1;
}

// The line holding `position`, its break included; at the end of a text
// that ends with a break, the empty last line.
struct Line {
    qsizetype start = 0;
    qsizetype contentEnd = 0; // where its break starts
    qsizetype end = 0;        // after its break

    QStringView content(QStringView text) const { return text.mid(start, contentEnd - start); }
};

// Scans outwards from `position`, which must lie within 0 and the text's size. A position between
// CR and LF belongs to the line before: in "a\r\nb", position 2 gives start 0, contentEnd 1, end
// 3.
Line lineAt(QStringView text, qsizetype position)
{
    Line line;
    line.start = position;
    while (line.start > 0 && !endsLine(text, line.start - 1))
        --line.start;
    line.contentEnd = line.start;
    while (line.contentEnd < text.size() && !isBreakUnit(text[line.contentEnd]))
        ++line.contentEnd;
    line.end = line.contentEnd + breakLength(text, line.contentEnd);
    return line;
}

// Guards the scans below, which index the text without checks of their own. A caret at the very
// end passes.
bool isValid(QStringView text, TextRange selection)
{
    return selection.location >= 0 && selection.length >= 0 && selection.end() <= text.size();
}

bool isBlank(QStringView text)
{
    return UnicodeText::leadingWhitespaceLength(text) == text.size();
}

// The lines from the selection's first to its last character (its location when empty).
Line linesTouched(QStringView text, TextRange selection)
{
    // Looking at the last selected character, not the selection's end, keeps out a line that is
    // merely reached: in "a\nb", selecting the first two units touches just the first line. Only
    // `end` is widened; contentEnd still belongs to the first line.
    Line first = lineAt(text, selection.location);
    if (selection.length > 0)
        first.end = lineAt(text, selection.end() - 1).end;
    return first;
}

// Replaces `range` and leaves an empty selection right behind the inserted text.
TextEdit insertion(TextRange range, const QString& inserted)
{
    return {{{range, inserted}}, {range.location + inserted.size(), 0}};
}

// ---- Checklist patterns ---------------------------------------------------

const QRegularExpression& checklistBoxPattern()
{
    // Group 1 is the single character inside the box, the part a toggle swaps. The Unicode option
    // lets \d accept digits beyond ASCII in numbered items.
    static const QRegularExpression pattern(QStringLiteral("^[ \\t]*(?:[-+*]|\\d+[.)]) \\[([ xX])\\]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& continuedItemPattern()
{
    // Narrower than the box pattern: bullets only, and a space must follow the box. Group 1 holds
    // the indentation and bullet, which the next item reuses.
    static const QRegularExpression pattern(QStringLiteral("^([ \\t]*[-+*]) \\[[ xX]\\] "));
    return pattern;
}

}

QList<TextRange> checklistMarkerRanges(QStringView text, TextRange selection)
{
    QList<TextRange> ranges;
    if (!isValid(text, selection))
        return ranges;
    const Line touched = linesTouched(text, selection);
    qsizetype start = touched.start;
    // The body runs before the test so that the empty last line, where start equals end, is still
    // examined once; the loop then stops as nothing lies beyond.
    do {
        const Line line = lineAt(text, start);
        const QRegularExpressionMatch match = checklistBoxPattern().match(line.content(text));
        // The match counts from the line's start, so that is added back: for "- [x] a" starting at
        // 10, the mark is at 13.
        if (match.hasMatch())
            ranges.append({line.start + match.capturedStart(1), 1});
        start = line.end;
    } while (start < touched.end);
    return ranges;
}

std::optional<TextEdit> toggleChecklist(QStringView text, TextRange selection)
{
    const QList<TextRange> marks = checklistMarkerRanges(text, selection);
    if (marks.isEmpty())
        return std::nullopt;
    // One unticked box is enough to choose ticking; a mixed selection therefore ends up fully
    // ticked, and a second toggle clears it.
    const bool ticks = std::any_of(marks.begin(), marks.end(),
                                   [&](const TextRange& mark) { return text[mark.location] == u' '; });
    // Every replacement swaps one character for one, so the selection still fits unchanged.
    TextEdit edit{{}, selection};
    for (qsizetype i = marks.size() - 1; i >= 0; --i) {
        // When ticking, boxes that already hold "x" or "X" are left as they are.
        if (!ticks || text[marks[i].location] == u' ')
            edit.replacements.append({marks[i], ticks ? QStringLiteral("x") : QStringLiteral(" ")});
    }
    return edit;
}

std::optional<TextEdit> continueChecklist(QStringView text, TextRange selection)
{
    if (!isValid(text, selection))
        return std::nullopt;
    // Only the line at the selection's start decides; a longer selection is replaced by the new
    // item.
    const Line line = lineAt(text, selection.location);
    const QRegularExpressionMatch match = continuedItemPattern().match(line.content(text));
    if (!match.hasMatch())
        return std::nullopt;
    const qsizetype prefixLength = match.capturedLength(0);
    const QStringView content = line.content(text).mid(prefixLength);
    if (!isBlank(content))
        return insertion(selection, QLatin1Char('\n') + match.captured(1) + QLatin1String(" [ ] "));
    // Return on an empty item ends the list: the prefix goes, the line stays.
    const qsizetype caret = std::max(line.start, selection.location - prefixLength);
    // The caret moves back with the removed prefix but not past the line's start. With the line at
    // 10 and a prefix of 6, a caret at 16 or at 12 lands on 10.
    return TextEdit{{{{line.start, prefixLength}, QString()}}, {caret, 0}};
}

std::optional<TextEdit> wrapSelection(QStringView text, TextRange selection, const QString& prefix,
                                      const QString& suffix)
{
    if (!isValid(text, selection))
        return std::nullopt;
    // With nothing selected, the caret goes between the markers, ready for typing: "**" at
    // position 5 inserts "****" and puts it at 7.
    if (selection.length == 0) {
        TextEdit edit = insertion(selection, prefix + suffix);
        edit.selection = {selection.location + prefix.size(), 0};
        return edit;
    }
    // CommonMark doesn't open emphasis before whitespace or close it after, so the markers must
    // hug the core. A selection of whitespace alone has no core and gives no edit.
    const WhitespaceSplit split = splitSurroundingWhitespace(text.mid(selection.location, selection.length).toString());
    if (split.core.isEmpty())
        return std::nullopt;
    TextEdit edit = insertion(selection, split.leading + prefix + split.core + suffix + split.trailing);
    // Wrapping " word " at 4 in "**" selects from 4 + 1 + 2 = 7, length 4.
    edit.selection = {selection.location + split.leading.size() + prefix.size(), split.core.size()};
    return edit;
}

std::optional<TextEdit> insertHeading(QStringView text, TextRange selection)
{
    if (!isValid(text, selection) || text.isEmpty())
        return std::nullopt;
    const Line line = lineAt(text, selection.location);
    if (text.mid(line.start).startsWith(QLatin1String("# ")))
        return std::nullopt;
    // Both characters go in at or before the selection, so it shifts by 2 and keeps its length.
    return TextEdit{{{{line.start, 0}, QStringLiteral("# ")}}, {selection.location + 2, selection.length}};
}

std::optional<TextEdit> insertSeparator(QStringView text, TextRange selection)
{
    // The selection's length plays no part; only its start is brought into range.
    const qsizetype caret = std::clamp(selection.location, qsizetype(0), text.size());
    const Line line = lineAt(text, caret);
    const bool hasLineBefore = line.start > 0;
    // One position before the line's start lies in the previous line's break, so lineAt returns
    // that line. The top of the text counts as blank.
    const bool lineBeforeIsBlank = !hasLineBefore || isBlank(lineAt(text, line.start - 1).content(text));
    QString before;
    QString after = QStringLiteral("\n\n");
    if (line.start < text.size()) {
        // Directly below a paragraph, "---" would turn that paragraph into a heading, hence the
        // extra break. With the caret before "b", "a\nb" becomes "a\n\n---\n\nb".
        if (!lineBeforeIsBlank)
            before = QStringLiteral("\n");
        // A blank line at the caret already serves as the gap below, so one break is enough.
        if (isBlank(line.content(text)))
            after = QStringLiteral("\n");
    } else if (hasLineBefore && !lineBeforeIsBlank) {
        before = QStringLiteral("\n");
    }
    return insertion({line.start, 0}, before + QLatin1String("---") + after);
}

std::optional<TextEdit> prefixLines(QStringView text, TextRange selection, const QString& prefix)
{
    if (!isValid(text, selection))
        return std::nullopt;
    const qsizetype last = selection.length > 0 ? selection.end() - 1 : selection.location;
    const qsizetype blockStart = lineAt(text, selection.location).start;
    const qsizetype blockEnd = lineAt(text, std::min(last, text.size())).end;
    // An empty last line has no characters to carry over, so prefixing there, or in an empty text,
    // gives no edit.
    if (blockEnd <= blockStart)
        return std::nullopt;
    QString prefixed;
    prefixed.reserve(blockEnd - blockStart + prefix.size() * 4);
    // Lines are copied with their breaks, and each starts where the last ended, so the block comes
    // back whole apart from the prefixes. The caret ends up behind the block.
    for (qsizetype start = blockStart; start < blockEnd;) {
        const Line line = lineAt(text, start);
        prefixed += prefix;
        prefixed += text.mid(line.start, line.end - line.start);
        start = line.end;
    }
    return insertion({blockStart, blockEnd - blockStart}, prefixed);
}

std::optional<TextEdit> insertLink(QStringView text, TextRange selection, const QString& address)
{
    if (!isValid(text, selection))
        return std::nullopt;
    // An address that can't be normalized gives no edit, so the selected text stays as it was.
    const std::optional<QUrl> url = normalizedLinkURL(address);
    if (!url)
        return std::nullopt;
    const QString linkText =
        selection.length > 0 ? text.mid(selection.location, selection.length).toString() : QStringLiteral("link text");
    // The encoded form: a non-ASCII address stays one Markdown destination.
    return insertion(selection, QLatin1Char('[') + linkText + QLatin1String("](")
                                    + QString::fromLatin1(url->toEncoded()) + QLatin1Char(')'));
}

std::optional<TextEdit> perform(const NoteFormattingAction& action, QStringView text, TextRange selection)
{
    using Kind = NoteFormattingAction::Kind;
    // Underline uses HTML tags because Markdown has no marker for it. A kind outside these cases
    // falls through to the empty result.
    switch (action.kind) {
    case Kind::bold: return wrapSelection(text, selection, QStringLiteral("**"), QStringLiteral("**"));
    case Kind::italic: return wrapSelection(text, selection, QStringLiteral("*"), QStringLiteral("*"));
    case Kind::underline: return wrapSelection(text, selection, QStringLiteral("<u>"), QStringLiteral("</u>"));
    case Kind::strikethrough: return wrapSelection(text, selection, QStringLiteral("~~"), QStringLiteral("~~"));
    case Kind::title: return insertHeading(text, selection);
    case Kind::separator: return insertSeparator(text, selection);
    case Kind::checklist: return prefixLines(text, selection, QStringLiteral("- [ ] "));
    case Kind::quote: return prefixLines(text, selection, QStringLiteral("> "));
    case Kind::link: return insertLink(text, selection, action.url);
    }
    return std::nullopt;
}

}

}
