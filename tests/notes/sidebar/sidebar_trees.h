#pragma once

#include "notes/workspace/note_tree_item.h"

#include <QStringList>

namespace qm {

// Small note trees written out by hand, with paths under /n.
namespace SidebarTrees {

inline NoteTreeItem note(const QString& relative)
{
    const QString name = relative.section(u'/', -1).section(u'.', 0, 0);
    return {QStringLiteral("/n/") + relative, name, false, {}};
}

inline NoteTreeItem folder(const QString& relative, QList<NoteTreeItem> children)
{
    return {QStringLiteral("/n/") + relative, relative.section(u'/', -1), true, std::move(children)};
}

// The tree as "name" for notes and "folder[...]" for folders, in order.
inline QString outline(const QList<NoteTreeItem>& items)
{
    QStringList parts;
    for (const NoteTreeItem& item : items)
        parts.append(item.isDirectory ? item.name + u'[' + outline(item.children) + u']' : item.name);
    return parts.join(u' ');
}

}

}
