#pragma once

#include "state/theme_colors.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace qm {

class NoteTabBar;

// The notes window's top row: the open-note tabs, New Note, and on the right
// the sidebar and side-by-side switches, Rename and Edit/Preview. Which
// buttons show and what they say follow the state the notes window passes.
class NoteToolbarRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;

    struct State {
        bool hasSelectedNote = false;
        bool isSplitView = false;
        bool isEditing = false;
        bool isSidebarVisible = true;
    };

    explicit NoteToolbarRow(QWidget* parent = nullptr);

    void setState(const State& state);
    void setColors(const ThemeColors& colors);

    std::function<void()> onNewNote;
    std::function<void()> onToggleSidebar;
    std::function<void()> onToggleSplitView;
    std::function<void()> onRename;
    std::function<void()> onToggleEditing;

    NoteTabBar* tabBar() const { return m_tabBar; }
    QToolButton* newNoteButton() const { return m_newNote; }
    // The 4-point space that stands in for Edit/Preview beside the side-by-side preview.
    QWidget* editButtonSpace() const { return m_editSpace; }

private:
    void refreshIcons();

    State m_state;
    ThemeColors m_colors;
    NoteTabBar* m_tabBar;
    QToolButton* m_newNote;
    QToolButton* m_sidebar;
    QToolButton* m_splitView;
    QToolButton* m_rename;
    QPushButton* m_edit;
    QWidget* m_editSpace;
};

}
