#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

namespace qm {

// A user-defined sidebar heading; notes are assigned to it by its id.
struct NoteHeading {
    QUuid id;
    QString title;

    bool operator==(const NoteHeading&) const = default;

    // Titles that differ only in letter case name the same heading; any other
    // difference (width, kana, accents) makes another heading. Case folding,
    // not lower case, so "ΟΔΟΣ" and "οδος" are one title.
    static QString titleKey(const QString& title) { return title.toCaseFolded(); }
    static bool isSameTitle(const QString& a, const QString& b) { return titleKey(a) == titleKey(b); }
};

inline size_t qHash(const NoteHeading& heading, size_t seed = 0)
{
    return qHashMulti(seed, heading.id, heading.title);
}

}
