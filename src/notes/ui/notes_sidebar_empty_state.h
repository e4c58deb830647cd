#pragma once

#include "state/theme_colors.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qm {

struct NotesSidebarContent;

// What the sidebar shows over an empty list: "No Notes" with a New Note
// button, or "No Results" quoting the search text.
class NotesSidebarEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit NotesSidebarEmptyState(QWidget* parent = nullptr);

    // Takes the texts for `content` and shows itself only when the list is empty.
    void setContent(const NotesSidebarContent& content, const ThemeColors& colors);

    std::function<void()> onNewNote;

    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* newNoteButton() const { return m_newNote; }

private:
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_newNote;
};

}
