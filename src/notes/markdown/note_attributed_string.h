#pragma once

#include "notes/markdown/note_text_attributes.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Text with attributes on runs of it: the preview's rich text, independent of
// any widget. Runs are kept maximal (neighbours always differ). Each distinct
// set of attributes is stored once and runs refer to it, so a long note costs
// a few bytes per run.
class NoteAttributedString {
public:
    struct Run {
        qsizetype length = 0;
        quint32 style = 0; // index of its attributes
    };

    NoteAttributedString() = default;
    explicit NoteAttributedString(const QString& text, const NoteTextAttributes& attributes = {});

    const QString& string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    const std::vector<Run>& runs() const { return m_runs; }
    const NoteTextAttributes& attributes(const Run& run) const { return m_styles[run.style]; }

    void reserve(qsizetype textLength, std::size_t runCount);
    // The style index runs of this string use for `attributes`, added if new:
    // looked up once, it appends many runs without looking them up again.
    quint32 styleIndex(const NoteTextAttributes& attributes) { return intern(attributes); }
    // Appends `text` with the attributes `styleIndex` gave `style` for.
    void append(QStringView text, quint32 style);
    void append(const QString& text, const NoteTextAttributes& attributes = {});
    void append(QStringView text, const NoteTextAttributes& attributes = {});
    void append(const NoteAttributedString& other);
    void append(NoteAttributedString&& other);
    // Empties the text but keeps the styles: a rewrite appends its pieces again
    // under the style indexes they had.
    void clearText();
    // Empties the text and forgets the styles, keeping the room both hold: one
    // string serves line after line without allocating again.
    void clear();
    void insert(qsizetype at, const QString& text, const NoteTextAttributes& attributes = {});
    void remove(qsizetype at, qsizetype length);
    // Swaps in a text of the same length; the runs stay where they are.
    void replaceText(const QString& sameLengthText);
    // One unit swapped for another, keeping its attributes.
    void replaceCharacter(qsizetype at, QChar character) { m_text[at] = character; }

    NoteTextAttributes attributesAt(qsizetype index) const;
    // Start of every run, in order: for repeated lookups by position.
    std::vector<qsizetype> runStarts() const;
    // The attributes at `index` given `runStarts()`.
    const NoteTextAttributes& attributesAt(qsizetype index, const std::vector<qsizetype>& starts) const;

    // Changes the attributes of every run (split at the range's ends) inside the range.
    void modify(qsizetype start, qsizetype length, const std::function<void(NoteTextAttributes&)>& change);
    void modifyAll(const std::function<void(NoteTextAttributes&)>& change) { modify(0, length(), change); }

    // Calls `visit(start, length, attributes)` for the runs inside the range,
    // clipped to it. Given `runStarts()`, it starts at the range's run at once.
    void forEachRun(qsizetype start, qsizetype length,
                    const std::function<void(qsizetype, qsizetype, const NoteTextAttributes&)>& visit,
                    const std::vector<qsizetype>* starts = nullptr) const;

    // Same text, and the same attributes on every character.
    friend bool operator==(const NoteAttributedString& a, const NoteAttributedString& b);

private:
    quint32 intern(const NoteTextAttributes& attributes);
    // The index of `attributes` among the styles found through their hashes, or none.
    std::optional<quint32> findIndexed(const NoteTextAttributes& attributes, size_t hash) const;
    void addToIndex(quint32 style, size_t hash);
    // Extends the last run or starts a new one after `length` units were appended.
    void appendRun(qsizetype length, quint32 style);
    // Index of the run holding `position`, splitting a run so that one starts exactly there.
    std::size_t splitAt(qsizetype position);
    void mergeAround(std::size_t first, std::size_t last);

    QString m_text;
    std::vector<Run> m_runs;
    // A list, not a vector: its relocatable styles grow without being copied one by one.
    QList<NoteTextAttributes> m_styles;
    // Once there are many styles, an open-addressed table of style index + 1
    // (0 = empty) finds them by hash; a table of indexes grows without
    // copying the styles, as a note of many links makes many.
    std::vector<quint32> m_styleSlots;
    std::vector<size_t> m_styleHashes;
};

}
