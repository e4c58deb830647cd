#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace qm {

// A text view keeps every line break as one paragraph separator (U+2029),
// whatever the file used: CR LF, LF, CR, U+2029. The file's text must keep its
// own breaks, so edits made in the view are spliced into the file's text: only
// the edited range changes, and new line breaks take the file's usual ending.
// The map remembers where the two-unit CR LF breaks sit in the view, which is
// all it takes to turn a view position into a position in the file's text.
//
// A view lays a paragraph out whole on every change, so a line of megabytes
// would freeze it: such a line may be shown cut into several paragraphs.
// The separators between them are soft breaks, view units that stand for
// nothing in the file; the map remembers where they sit too.
class LineEndingMap {
public:
    LineEndingMap() = default;
    explicit LineEndingMap(QStringView fileText);
    // Lines longer than `longestLine` units are shown cut by soft breaks
    // (see softBreaks()).
    LineEndingMap(QStringView fileText, qsizetype longestLine);
    // A view that already shows soft breaks, before the units at these file
    // offsets (ascending).
    LineEndingMap(QStringView fileText, const std::vector<qsizetype>& softBreakFileOffsets);

    // Number of lines of the text the map was made from (soft breaks cut none).
    qsizetype lineCount() const { return m_lineCount; }

    // The break typed lines get: the file's first line break, LF when it has none.
    QString newLine() const { return m_newLine; }

    // Length of the view's text for the file text the map describes.
    qsizetype viewLength(qsizetype fileLength) const
    {
        return fileLength - qsizetype(m_crlfViewPositions.size()) + qsizetype(m_softViewPositions.size());
    }
    qsizetype fileOffset(qsizetype viewOffset) const;
    // The inverse; an offset between the two units of a CR LF maps to the view position after the break.
    qsizetype viewOffset(qsizetype fileOffset) const;

    // What a view edit becomes in the file's text: `removed` units at `start`
    // replaced by `inserted`.
    struct FileEdit {
        qsizetype start = 0;
        qsizetype removed = 0;
        QString inserted;
    };

    // Turns a view edit (at `viewPosition`, `viewRemoved` units replaced by
    // `viewAdded`) of `fileText` into the file's edit and updates the map to
    // the edited text. When the new text has as many line breaks as the
    // replaced one (an indent, an undo of one), each keeps its old ending;
    // otherwise the new ones get `newLine`. The separators of `viewAdded` at
    // the offsets in `softInAdded` (ascending) are soft breaks.
    FileEdit edit(QStringView fileText, qsizetype viewPosition, qsizetype viewRemoved, QStringView viewAdded,
                  const std::vector<qsizetype>& softInAdded = {});
    // The same, given only the file's text from `tailStart` to its end, where
    // `tailStart` is at most editContextStart(viewPosition): the edit reads
    // no further back.
    FileEdit edit(QStringView fileTail, qsizetype tailStart, qsizetype viewPosition, qsizetype viewRemoved,
                  QStringView viewAdded, const std::vector<qsizetype>& softInAdded = {});
    qsizetype editContextStart(qsizetype viewPosition) const;

    // The view's text converted for the file: paragraph separators become `newLine`.
    QString fileTextForViewText(QStringView viewText) const;

    // The text as the view holds it: every line break one paragraph separator.
    static QString viewText(QStringView fileText);

    // Length of the line break starting at `index` of a file's text as the
    // view sees it (CR LF 2; LF, CR, U+2029 and the frame marks 1), or 0.
    static qsizetype lineBreakLength(QStringView fileText, qsizetype index);
    // Where the next line break at or after `from` starts, or the text's size.
    static qsizetype nextLineBreak(QStringView fileText, qsizetype from);

    // The view positions of the soft breaks, ascending.
    const std::vector<qsizetype>& softBreaks() const { return m_softViewPositions; }
    bool isSoftBreak(qsizetype viewPosition) const;
    // Number of soft breaks before a view position.
    qsizetype softBreaksBefore(qsizetype viewPosition) const;

    // Where a line (a file's text between line breaks) longer than
    // `longestLine` is cut: offsets into it, ascending, each piece at most half
    // that long. A cut follows a space or punctuation where one is near, and
    // never parts a surrogate pair or a mark from the character it extends.
    static std::vector<qsizetype> softBreaksOf(QStringView line, qsizetype longestLine);

private:
    void scan(QStringView fileText, qsizetype longestLine, const std::vector<qsizetype>& softBreakFileOffsets);

    std::vector<qsizetype> m_crlfViewPositions; // ascending
    std::vector<qsizetype> m_softViewPositions; // ascending
    QString m_newLine = QStringLiteral("\n");
    qsizetype m_lineCount = 1;
};

}
