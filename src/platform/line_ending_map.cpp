#include "platform/line_ending_map.h"

#include <QList>

#include <algorithm>

namespace qm {

namespace {
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kParagraphSeparator = 0x2029;
// Qt's frame marks: inserted as text they break the paragraph like a line break.
constexpr char16_t kBeginningOfFrame = 0xFDD0;
constexpr char16_t kEndOfFrame = 0xFDD1;
}

qsizetype LineEndingMap::lineBreakLength(QStringView fileText, qsizetype index)
{
    switch (fileText[index].unicode()) {
    case kCarriageReturn:
        return index + 1 < fileText.size() && fileText[index + 1].unicode() == kLineFeed ? 2 : 1;
    case kLineFeed:
    case kParagraphSeparator:
    case kBeginningOfFrame:
    case kEndOfFrame:
        return 1;
    default:
        return 0;
    }
}

LineEndingMap::LineEndingMap(QStringView fileText)
{
    bool foundFirstBreak = false;
    qsizetype crlfCount = 0;
    const qsizetype n = fileText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = fileText[i].unicode();
        if (unit == kParagraphSeparator || unit == kBeginningOfFrame || unit == kEndOfFrame) {
            ++m_lineCount;
            continue;
        }
        if (unit != kCarriageReturn && unit != kLineFeed)
            continue;
        ++m_lineCount;
        const bool isPair = unit == kCarriageReturn && i + 1 < n && fileText[i + 1].unicode() == kLineFeed;
        if (!foundFirstBreak) {
            foundFirstBreak = true;
            m_newLine = isPair ? QStringLiteral("\r\n") : QString(QChar(unit));
        }
        if (isPair) {
            m_crlfViewPositions.push_back(i - crlfCount);
            ++crlfCount;
            ++i;
        }
    }
}

qsizetype LineEndingMap::fileOffset(qsizetype viewOffset) const
{
    const auto before = std::lower_bound(m_crlfViewPositions.begin(), m_crlfViewPositions.end(), viewOffset);
    return viewOffset + (before - m_crlfViewPositions.begin());
}

qsizetype LineEndingMap::viewOffset(qsizetype fileOffset) const
{
    // The k-th CR LF (from 0) has its LF at file offset viewPosition + k + 1; count those before `fileOffset`.
    std::size_t low = 0;
    std::size_t high = m_crlfViewPositions.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (m_crlfViewPositions[middle] + qsizetype(middle) + 1 < fileOffset)
            low = middle + 1;
        else
            high = middle;
    }
    return fileOffset - qsizetype(low);
}

QString LineEndingMap::viewText(QStringView fileText)
{
    QString view;
    view.reserve(fileText.size());
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        if (const qsizetype length = lineBreakLength(fileText, i)) {
            view.append(QChar(kParagraphSeparator));
            i += length - 1;
        } else {
            view.append(fileText[i]);
        }
    }
    return view;
}

QString LineEndingMap::fileTextForViewText(QStringView viewText) const
{
    QString result;
    result.reserve(viewText.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < viewText.size(); ++i) {
        if (viewText[i].unicode() != kParagraphSeparator)
            continue;
        result.append(viewText.mid(start, i - start));
        result.append(m_newLine);
        start = i + 1;
    }
    result.append(viewText.mid(start));
    return result;
}

void LineEndingMap::splice(QString& fileText, qsizetype viewPosition, qsizetype viewRemoved, QStringView viewAdded)
{
    const FileEdit change = edit(fileText, viewPosition, viewRemoved, viewAdded);
    fileText.replace(change.start, change.removed, change.inserted);
}

LineEndingMap::FileEdit LineEndingMap::edit(QStringView fileText, qsizetype viewPosition, qsizetype viewRemoved,
                                            QStringView viewAdded)
{
    const qsizetype fileStart = fileOffset(viewPosition);
    const qsizetype fileEnd = fileOffset(viewPosition + viewRemoved);

    QList<QStringView> oldBreaks;
    const QStringView oldText = fileText.mid(fileStart, fileEnd - fileStart);
    for (qsizetype i = 0; i < oldText.size(); ++i) {
        if (const qsizetype length = lineBreakLength(oldText, i)) {
            oldBreaks.append(oldText.mid(i, length));
            i += length - 1;
        }
    }
    const qsizetype newBreakCount = viewAdded.count(QChar(kParagraphSeparator));
    const bool keepsOldBreaks = newBreakCount == oldBreaks.size();

    // A lone CR followed by an LF would read as one CR LF break: such an LF
    // gets its own CR, so the file keeps as many lines as the view shows.
    QString replacement;
    replacement.reserve(viewAdded.size() + newBreakCount + 1);
    std::vector<qsizetype> addedCrlfPositions;
    QChar previousUnit = fileStart > 0 ? fileText.at(fileStart - 1) : QChar();
    const auto appendBreak = [&](QStringView lineBreak, qsizetype viewOffset) {
        if (lineBreak.size() == 1 && lineBreak[0].unicode() == kLineFeed && previousUnit.unicode() == kCarriageReturn)
            replacement.append(QChar(kCarriageReturn));
        replacement.append(lineBreak);
        if (replacement.endsWith(QStringView(u"\r\n")))
            addedCrlfPositions.push_back(viewOffset);
        previousUnit = replacement.back();
    };
    qsizetype start = 0;
    qsizetype breakIndex = 0;
    for (qsizetype i = 0; i < viewAdded.size(); ++i) {
        if (viewAdded[i].unicode() != kParagraphSeparator)
            continue;
        if (i > start) {
            replacement.append(viewAdded.mid(start, i - start));
            previousUnit = replacement.back();
        }
        appendBreak(keepsOldBreaks ? oldBreaks[breakIndex++] : QStringView(m_newLine), viewPosition + i);
        start = i + 1;
    }
    if (viewAdded.size() > start) {
        replacement.append(viewAdded.mid(start));
        previousUnit = replacement.back();
    }
    if (previousUnit.unicode() == kCarriageReturn && fileEnd < fileText.size() && fileText.at(fileEnd).unicode() == kLineFeed) {
        replacement.append(QChar(kCarriageReturn));
        addedCrlfPositions.push_back(viewPosition + viewAdded.size());
    }

    // Breaks inside the removed range go; those after it move by the change in length.
    auto first = std::lower_bound(m_crlfViewPositions.begin(), m_crlfViewPositions.end(), viewPosition);
    auto last = std::lower_bound(first, m_crlfViewPositions.end(), viewPosition + viewRemoved);
    if (const qsizetype shift = viewAdded.size() - viewRemoved)
        for (auto it = last; it != m_crlfViewPositions.end(); ++it)
            *it += shift;
    first = m_crlfViewPositions.erase(first, last);
    m_crlfViewPositions.insert(first, addedCrlfPositions.begin(), addedCrlfPositions.end());
    return {fileStart, fileEnd - fileStart, std::move(replacement)};
}

}
