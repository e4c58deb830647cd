#pragma once

#include <QString>

namespace qm {

// A note file that was renamed or moved to the Trash, so whoever shows it
// by its path (the notes window's tabs) can follow.
struct NoteURLChange {
    enum class Kind { renamed, deleted };

    Kind kind = Kind::deleted;
    QString url;    // the file as it was: the renamed or the deleted one
    QString newURL; // where a renamed file is now; empty for a deletion

    static NoteURLChange renamed(const QString& from, const QString& to) { return {Kind::renamed, from, to}; }
    static NoteURLChange deleted(const QString& url) { return {Kind::deleted, url, QString()}; }
    bool operator==(const NoteURLChange&) const = default;
};

}
