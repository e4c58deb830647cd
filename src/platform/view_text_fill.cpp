#include "platform/view_text_fill.h"

#include "platform/soft_line_break.h"

#include <QTextDocument>

namespace qm {

ViewTextFill::ViewTextFill(QTextDocument* document, QStringView fileText, const LineEndingMap& lineEndings,
                           std::function<QTextBlockFormat()> nextSoftBreak)
    : m_cursor(document)
    , m_fileText(fileText)
    , m_nextSoftBreakFormat(std::move(nextSoftBreak))
    , m_viewLength(lineEndings.viewLength(fileText.size()))
{
    m_softBreaks.reserve(lineEndings.softBreaks().size());
    for (const qsizetype viewPosition : lineEndings.softBreaks())
        m_softBreaks.push_back(lineEndings.fileOffset(viewPosition));
    m_cursor.movePosition(QTextCursor::End);
}

bool ViewTextFill::fillStep(qsizetype units)
{
    const int lengthBefore = m_cursor.document()->characterCount();
    m_cursor.beginEditBlock();
    const QStringView fileText = m_fileText;
    const qsizetype stepEnd = std::min(fileText.size(), m_filled + std::max<qsizetype>(units, 1));
    while (!isDone() && m_filled < stepEnd) {
        const bool atSoftBreak = m_nextSoftBreak < m_softBreaks.size();
        const qsizetype stretchEnd = atSoftBreak ? m_softBreaks[m_nextSoftBreak] : fileText.size();
        qsizetype to = stretchEnd;
        if (stepEnd < stretchEnd) {
            // A step ends after a whole line break (never between CR and LF).
            const QStringView stretch = fileText.left(stretchEnd);
            const qsizetype lineBreak = LineEndingMap::nextLineBreak(stretch, std::max(m_filled, stepEnd - 1));
            if (lineBreak < stretchEnd)
                to = lineBreak + LineEndingMap::lineBreakLength(fileText, lineBreak);
        }
        insertFileText(fileText, m_filled, to);
        m_filled = to;
        if (to == stretchEnd && atSoftBreak) {
            m_cursor.insertBlock(m_nextSoftBreakFormat());
            ++m_nextSoftBreak;
        }
    }
    m_cursor.endEditBlock();
    m_viewFilled += m_cursor.document()->characterCount() - lengthBefore;
    return isDone();
}

void ViewTextFill::insertFileText(QStringView fileText, qsizetype from, qsizetype to)
{
    // The file's own text, not a copy: the document takes its units from it.
    auto insertUnits = [&](qsizetype start, qsizetype end) {
        if (end > start)
            m_cursor.insertText(QString::fromRawData(fileText.data() + start, end - start));
    };
    // Qt gives the paragraphs a text's line breaks make the format of the one
    // they split: the first after a soft break gets a plain one.
    if (SoftLineBreak::numberOf(m_cursor.block()) != 0) {
        const qsizetype lineBreak = LineEndingMap::nextLineBreak(fileText.left(to), from);
        if (lineBreak < to) {
            insertUnits(from, lineBreak);
            m_cursor.insertBlock(QTextBlockFormat());
            from = lineBreak + LineEndingMap::lineBreakLength(fileText, lineBreak);
        }
    }
    insertUnits(from, to);
}

}
