#pragma once

#include "platform/line_ending_map.h"

#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <functional>
#include <vector>

class QTextDocument;

namespace qm {

// Fills an empty text document with a file's text as the view shows it: each
// line break one paragraph, and a paragraph after each of the map's soft
// breaks, in the format `nextSoftBreak` gives. The text goes in from the
// start in steps, each ending after a line break or at a soft break, so a
// long text can be shown a screen at a time with the event loop running in
// between; the paragraphs filled keep their text when the next step comes.
// Edits of the paragraphs filled, between steps, are no concern of the fill:
// it goes on at the document's end.
class ViewTextFill {
public:
    // The units `fileText` views must stay as they are until the fill is done;
    // `lineEndings` is read here only.
    ViewTextFill(QTextDocument* document, QStringView fileText, const LineEndingMap& lineEndings,
                 std::function<QTextBlockFormat()> nextSoftBreak);

    // Adds at least `units` of the file's text (all that is left when fewer),
    // up to the end of a line or a soft break. Returns whether all is in.
    bool fillStep(qsizetype units);
    bool isDone() const { return m_filled == m_fileText.size() && m_nextSoftBreak == m_softBreaks.size(); }
    // Units of the file's text in the document so far.
    qsizetype filledLength() const { return m_filled; }
    // The file's text still to come, and its length as the view will hold it.
    QStringView fileTextToCome() const { return m_fileText.mid(m_filled); }
    qsizetype viewLengthToCome() const { return m_viewLength - m_viewFilled; }
    // Whether the text is shown with soft breaks in its long lines.
    bool hasSoftBreaks() const { return !m_softBreaks.empty(); }

private:
    void insertFileText(QStringView fileText, qsizetype from, qsizetype to);

    QTextCursor m_cursor;
    QStringView m_fileText;
    // The file offsets of the soft breaks, ascending.
    std::vector<qsizetype> m_softBreaks;
    std::function<QTextBlockFormat()> m_nextSoftBreakFormat;
    qsizetype m_filled = 0;
    size_t m_nextSoftBreak = 0;
    // The view's length of the whole text, and of what the fill put in so far.
    qsizetype m_viewLength = 0;
    qsizetype m_viewFilled = 0;
};

}
