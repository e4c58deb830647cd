#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringView>

namespace qm {

// A tab's text, kept with a gap at the last edit: typing in the middle of a
// large text moves only the units between two edits, where one string would
// move half of it on every keystroke.
//
// Readers ask for a stretch as one QStringView; the gap moves out of its way,
// which costs the distance it moves, so readers near the caret stay cheap.
// A view lasts until the buffer, or a copy of it, is next used.
//
// Copies share their units until one of them is edited. Moving the gap leaves
// the text as it is, so a reader moves it in the units it shares: a buffer
// and its copies belong to one thread (what crosses threads is a QString).
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(QString text); // NOLINT(google-explicit-constructor): a text is a buffer

    qsizetype size() const { return d ? d->units.size() - gapLength() : 0; }
    bool isEmpty() const { return size() == 0; }

    // `removed` units at `position` replaced by `inserted` (which may be a
    // view of this buffer).
    void replace(qsizetype position, qsizetype removed, QStringView inserted);

    // The whole text.
    QStringView view() const { return tailFrom(0); }
    // The text from `position` to its end.
    QStringView tailFrom(qsizetype position) const;
    // `length` units from `position`.
    QStringView mid(qsizetype position, qsizetype length) const;
    QString toString() const;
    // Whether `text` stands at `position`; leaves the gap where it is.
    bool holdsAt(qsizetype position, QStringView text) const;

    // Whether the two are copies of one text not edited since.
    bool isSharedWith(const TextBuffer& other) const { return d == other.d; }

    friend bool operator==(const TextBuffer& a, const TextBuffer& b)
    {
        return a.isSharedWith(b) || (a.size() == b.size() && a.view() == b.view());
    }
    friend bool operator==(const TextBuffer& a, QStringView b) { return a.size() == b.size() && a.view() == b; }
    friend bool operator==(const TextBuffer& a, const QString& b) { return a == QStringView(b); }

private:
    struct Units : QSharedData {
        // The text's units with the gap's between gapStart and gapEnd.
        QString units;
        qsizetype gapStart = 0;
        qsizetype gapEnd = 0;

        void moveGapTo(qsizetype position);
        void widenGap(qsizetype least);
    };

    qsizetype gapLength() const { return d->gapEnd - d->gapStart; }

    QExplicitlySharedDataPointer<Units> d;
};

}
