#pragma once

#include "state/theme_colors.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qm {

// What the editor area shows while no note is open: a picture, "No notes
// yet" or "Select a note or create a new one", and a New Note button.
class NoteEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit NoteEmptyState(QWidget* parent = nullptr);

    void setHasNotes(bool hasNotes);
    void setColors(const ThemeColors& colors);

    std::function<void()> onNewNote;

    QLabel* messageLabel() const { return m_message; }
    QPushButton* newNoteButton() const { return m_newNote; }

private:
    QLabel* m_symbol;
    QLabel* m_message;
    QPushButton* m_newNote;
};

}
