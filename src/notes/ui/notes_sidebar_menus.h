#pragma once

#include "notes/workspace/note_heading.h"
#include "state/theme_colors.h"

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace qm {

class NotesWorkspaceModel;

// The sidebar's context menus, built when they are asked for so every entry
// is enabled as the workspace stands at that moment. Titles and names are
// shown as they are: "&" is no mnemonic.
namespace NotesSidebarMenus {

struct NoteActions {
    std::function<void(const QString& path)> rename;
    std::function<void(const QString& path)> remove;
};

// "Rename…", "Delete", "Move Up", "Move Down" and the "Move to" submenu of a note.
QMenu* noteMenu(NotesWorkspaceModel& model, const QString& path, const NoteActions& actions,
                const ThemeColors& colors, QWidget* parent);
// "Move Up", "Move Down", "Rename Heading…" and "Delete Heading" of a heading.
QMenu* headingMenu(NotesWorkspaceModel& model, const NoteHeading& heading,
                   const std::function<void(const NoteHeading&)>& rename, const ThemeColors& colors,
                   QWidget* parent);

}

}
