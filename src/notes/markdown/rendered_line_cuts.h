#pragma once

#include <QStringView>

#include <vector>

namespace qm {

// Where the preview's text document cuts a rendered note's long lines. Qt
// lays a paragraph out whole, in a time that grows with the square of its
// longest run without a break, so a line longer than `longestLine` units is
// shown as several paragraphs (see SoftLineBreak). The cuts are the view's
// alone: the rendering holds none of them, and a position in the document
// is one in the rendered text moved by the cuts before it.
class RenderedLineCuts {
public:
    static constexpr qsizetype longestLine = 4096;

    RenderedLineCuts() = default;
    explicit RenderedLineCuts(QStringView renderedText);

    // The cuts of one line, as offsets into it, ascending.
    static std::vector<qsizetype> ofLine(QStringView line);

    bool isEmpty() const { return m_separators.empty(); }
    // The document position of the text's unit at `textPosition`.
    qsizetype documentPosition(qsizetype textPosition) const;
    // The text position of a document position; a cut's separator maps to the end of the piece before it.
    qsizetype textPosition(qsizetype documentPosition) const;
    // Number of cut separators before `documentPosition`.
    qsizetype cutsBefore(qsizetype documentPosition) const;

private:
    // The document positions of the separators the cuts insert, ascending.
    std::vector<qsizetype> m_separators;
};

}
