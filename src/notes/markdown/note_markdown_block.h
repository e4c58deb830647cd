#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// One block of a note's Markdown as the preview sees it: a flat, line-based
// split with no nesting. Inline syntax stays in `text`.
struct NoteMarkdownBlock {
    struct Kind {
        enum class Case { heading, unorderedItem, checklistItem, orderedItem, paragraph, quote, code, divider, blankLine };

        Case kind = Case::paragraph;
        int level = 0;        // heading: 1-6
        int indent = 0;       // list items: leading whitespace characters / 2
        QString marker;       // bullet and checklist items: "-", "+" or "*"
        bool checked = false; // checklist items
        QString number;       // ordered items: the digits as written

        static Kind heading(int level) { return {Case::heading, level, 0, {}, false, {}}; }
        static Kind unorderedItem(int indent, const QString& marker) { return {Case::unorderedItem, 0, indent, marker, false, {}}; }
        static Kind checklistItem(int indent, bool checked, const QString& marker)
        {
            return {Case::checklistItem, 0, indent, marker, checked, {}};
        }
        static Kind orderedItem(int indent, const QString& number) { return {Case::orderedItem, 0, indent, {}, false, number}; }
        static Kind of(Case kind) { return {kind, 0, 0, {}, false, {}}; }

        friend bool operator==(const Kind&, const Kind&) = default;
    };

    int id = 0;
    Kind kind;
    QString text;
    // The note's line the block starts on, from 0 (CR LF, CR and LF each end a line).
    int sourceLine = 0;

    friend bool operator==(const NoteMarkdownBlock&, const NoteMarkdownBlock&) = default;

    // Splits Markdown into blocks in document order; never fails.
    static QList<NoteMarkdownBlock> parse(const QString& markdown);
    // The same blocks handed to `visit` one by one, none of them kept: a
    // block's `text` may refer to the note's text and is valid during the call only.
    static void parse(const QString& markdown, const std::function<void(NoteMarkdownBlock&&)>& visit);

    // Where line `line` of `text` starts, lines counted as `sourceLine` counts
    // them; none past the last line.
    static std::optional<qsizetype> lineStart(QStringView text, int line);

    // Where the mark inside the box of a line read as a checklist item sits
    // in that line ("x" of "- [x] a" is at 3), or -1 for any other line.
    static qsizetype checklistMarkIndex(QStringView line);

    // A blank line right after a quote line takes the quote's band.
    static bool isBlankLineAfterQuote(qsizetype index, const QList<NoteMarkdownBlock>& blocks);
    static bool isBlankLineAfterQuote(const Kind& kind, const Kind* previous);
};

}

Q_DECLARE_TYPEINFO(qm::NoteMarkdownBlock::Kind, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qm::NoteMarkdownBlock, Q_RELOCATABLE_TYPE);
