#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// One entry of the scanned notes folder: a note, or a folder with its entries.
struct NoteTreeItem {
    QString url;            // the file's path as its folder listing gave it (not standardized)
    QString name;           // folder name, or note file name without its extension
    bool isDirectory = false;
    QList<NoteTreeItem> children; // a folder's entries, sorted; always empty for a note

    // Identity in lists and views.
    const QString& id() const { return url; }
};

// Every note of the tree, depth first, in tree order; folders add nothing.
QStringList flattenNoteURLs(const QList<NoteTreeItem>& items);
// The first note of the tree in that order.
std::optional<QString> firstNoteURL(const QList<NoteTreeItem>& items);

}
