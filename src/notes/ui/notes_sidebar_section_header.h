#pragma once

#include "notes/workspace/note_heading.h"
#include "state/theme_colors.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QUrl;

namespace qm {

// The header of one sidebar group: "Unsorted", or a heading with its folder
// symbol, its title and, over notes, a button that hides or shows them. A
// drag carrying files highlights it, and dropping them hands their first
// file to `onDrop`; the drop ends here and never reaches the window's own
// file drop.
class NotesSidebarSectionHeader : public QWidget {
    Q_OBJECT
public:
    // `heading` none: the "Unsorted" header.
    NotesSidebarSectionHeader(const std::optional<NoteHeading>& heading, bool hasNotes, bool isCollapsed,
                              const ThemeColors& colors, QWidget* parent = nullptr);

    const std::optional<NoteHeading>& heading() const { return m_heading; }
    QToolButton* collapseButton() const { return m_collapse; }

    // Draws the drop highlight while a drag is over this header.
    void setTargeted(bool targeted);
    bool isTargeted() const { return m_isTargeted; }

    std::function<void()> onToggleCollapsed;
    std::function<void(bool targeted)> onTargetedChanged;
    std::function<void(const QUrl& file)> onDrop;
    std::function<void(const QPoint& globalPosition)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptFileDrag(QDropEvent* event);
    void reportTargeted(bool targeted);

    std::optional<NoteHeading> m_heading;
    ThemeColors m_colors;
    QToolButton* m_collapse = nullptr;
    bool m_isTargeted = false;
};

}
