/*
 * Edits and reads text held in one string with an unused stretch, the gap, inside it. An edit
 * detaches shared units, moves the gap to its position, lets the gap swallow the removed units and
 * copies the new ones into its start. Reads translate text positions into string positions by
 * skipping the gap, and move it only when it splits the requested stretch. An empty buffer may
 * have no units at all, so the readers check for that first.
 */
#include "text_editor/model/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qm {

namespace {
// Room left for typing when the gap runs out: enough that a burst of typing
// seldom copies the text again, not so much that a large text grows by much.
constexpr qsizetype kLeastGap = 4096;
constexpr qsizetype kMostGap = 1024 * 1024;

bool isWithin(const QString& units, QStringView part)
{
    // std::less orders pointers into unrelated strings too, where the built-in < promises nothing.
    const std::less<const QChar*> before;
    return !part.isEmpty() && !before(part.data(), units.constData())
           && before(part.data(), units.constData() + units.size());
}
}

TextBuffer::TextBuffer(QString text)
{
    if (text.isEmpty())
        return;
    d = new Units;
    d->units = std::move(text);
    // The gap starts empty at the end, so the first insertion has to widen it.
    d->gapStart = d->gapEnd = d->units.size();
}

void TextBuffer::Units::moveGapTo(qsizetype position)
{
    if (position == gapStart)
        return;
    // data() detaches the string, so one handed out by toString() keeps its text. Source and
    // target may overlap, hence memmove: moving a gap at 5..8 to 2 shifts units 2..4 to 5..7 and
    // leaves the gap at 2..5.
    QChar* data = units.data();
    const qsizetype length = gapEnd - gapStart;
    if (position < gapStart)
        std::memmove(data + position + length, data + position, size_t(gapStart - position) * sizeof(QChar));
    else
        std::memmove(data + gapStart, data + gapEnd, size_t(position - gapStart) * sizeof(QChar));
    gapStart = position;
    gapEnd = position + length;
}

void TextBuffer::Units::widenGap(qsizetype least)
{
    const qsizetype textLength = units.size() - (gapEnd - gapStart);
    // Inserting 5 units into a text of 320,000 gives a gap of 5 + 10,000; below 131,072 units the
    // spare room is 4096.
    const qsizetype gap = least + std::clamp(textLength / 32, kLeastGap, kMostGap);
    QString wider(textLength + gap, Qt::Uninitialized);
    QChar* out = wider.data();
    std::copy(units.constData(), units.constData() + gapStart, out);
    std::copy(units.constData() + gapEnd, units.constData() + units.size(), out + gapStart + gap);
    units = std::move(wider);
    gapEnd = gapStart + gap;
}

void TextBuffer::replace(qsizetype position, qsizetype removed, QStringView inserted)
{
    Q_ASSERT(position >= 0 && removed >= 0 && position + removed <= size());
    if (removed == 0 && inserted.isEmpty())
        return;
    // What is inserted may be this text: the gap moves under it.
    QString own;
    if (d && isWithin(d->units, inserted)) {
        own = inserted.toString();
        inserted = own;
    }
    if (!d)
        d = new Units;
    // The pointer is explicitly shared and does not detach by itself; without this the edit would
    // show in every copy.
    d.detach();
    d->moveGapTo(position);
    // Removed units are not erased, they just become part of the gap.
    d->gapEnd += removed;
    if (gapLength() < inserted.size())
        d->widenGap(inserted.size());
    std::copy(inserted.begin(), inserted.end(), d->units.data() + d->gapStart);
    d->gapStart += inserted.size();
}

QStringView TextBuffer::tailFrom(qsizetype position) const
{
    Q_ASSERT(position >= 0 && position <= size());
    if (!d)
        return {};
    Units& units = *d.data();
    if (position < units.gapStart) {
        // The gap goes whichever way is shorter: to the end, or to the position.
        const qsizetype afterGap = units.units.size() - units.gapEnd;
        // Moving to the end puts the whole tail before the gap, moving to the position puts it all
        // after.
        units.moveGapTo(afterGap < units.gapStart - position ? units.gapStart + afterGap : position);
        if (position < units.gapStart)
            return QStringView(units.units).mid(position, units.gapStart - position);
    }
    return QStringView(units.units).mid(units.gapEnd + position - units.gapStart);
}

QStringView TextBuffer::mid(qsizetype position, qsizetype length) const
{
    Q_ASSERT(position >= 0 && length >= 0 && position + length <= size());
    if (!d)
        return {};
    Units& units = *d.data();
    const qsizetype end = position + length;
    if (end > units.gapStart && position < units.gapStart)
        units.moveGapTo(units.gapStart - position < end - units.gapStart ? position : end);
    if (end <= units.gapStart)
        return QStringView(units.units).mid(position, length);
    return QStringView(units.units).mid(units.gapEnd + position - units.gapStart, length);
}

bool TextBuffer::holdsAt(qsizetype position, QStringView text) const
{
    if (position < 0 || position + text.size() > size())
        return false;
    if (text.isEmpty())
        return true;
    const QStringView units(d->units);
    // With the gap at 5, four units at 3 compare as two before the gap and two from gapEnd; a
    // position past the gap makes the first part empty.
    const qsizetype beforeGap = std::clamp<qsizetype>(d->gapStart - position, 0, text.size());
    const qsizetype afterGapStart = d->gapEnd + std::max<qsizetype>(position - d->gapStart, 0);
    return units.mid(position, beforeGap) == text.left(beforeGap)
           && units.mid(afterGapStart, text.size() - beforeGap) == text.mid(beforeGap);
}

QString TextBuffer::toString() const
{
    if (!d)
        return {};
    // With no gap left the string is exactly the text and is returned shared, without copying.
    if (d->gapStart == d->gapEnd && d->gapEnd == d->units.size())
        return d->units;
    return view().toString();
}

}
