#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace qm {

// A font as the preview's rich text records it: the system font (or the
// monospaced system font) of a size, with bold and italic traits.
struct NoteFont {
    qreal pointSize = 16;
    bool bold = false;
    bool italic = false;
    bool monospaced = false;

    friend bool operator==(const NoteFont&, const NoteFont&) = default;
};

// The attributes of one run of the preview's rich text. Absent values are
// null strings, invalid colors and empty optionals. The quoted names are the
// attribute names the renderer, the preview and the converter share.
struct NoteTextAttributes {
    // Inline presentation intent bits of the inline parser.
    enum Intent : quint8 { emphasized = 1, stronglyEmphasized = 2, code = 4 };
    quint8 inlineIntent = 0;
    QString link;

    std::optional<NoteFont> font;
    QColor foreground;
    bool underline = false;     // single underline drawn
    bool strikethrough = false; // single strikethrough drawn
    // Quote lines indent their first and following lines by this much.
    std::optional<qreal> headIndent;

    QString paragraphKind;                       // "Quillmere.ParagraphKind"
    std::optional<int> headingLevel;             // "Quillmere.HeadingLevel"
    QString listPrefix;                          // "Quillmere.ListPrefix"
    std::optional<int> visiblePrefixLength;      // "Quillmere.VisiblePrefixLength"
    std::optional<bool> checklistChecked;        // "Quillmere.ChecklistChecked"
    bool textUnderline = false;                  // "Quillmere.TextUnderline"
    bool textStrikethrough = false;              // "Quillmere.TextStrikethrough"
    std::optional<qreal> fontSize;               // "Quillmere.FontSize"
    QColor quoteBackground;                      // "Quillmere.QuoteBackground"

    bool hasLink() const { return !link.isNull(); }

    friend bool operator==(const NoteTextAttributes&, const NoteTextAttributes&) = default;
};

size_t qHash(const NoteTextAttributes& attributes, size_t seed = 0);

}

// Moved by memcpy: a long note's styles grow by realloc rather than member by member.
Q_DECLARE_TYPEINFO(qm::NoteTextAttributes, Q_RELOCATABLE_TYPE);
