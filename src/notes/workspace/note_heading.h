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
};

inline size_t qHash(const NoteHeading& heading, size_t seed = 0)
{
    return qHashMulti(seed, heading.id, heading.title);
}

}
