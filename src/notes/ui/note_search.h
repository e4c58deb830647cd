#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace qm {

class NoteSearchModel;

// The find bar of the notes window: the query field, the match status, the
// previous and next buttons and the close button.
class NoteSearch : public QWidget {
    Q_OBJECT
public:
    explicit NoteSearch(NoteSearchModel& search, QWidget* parent = nullptr);

    // Called by the close button and by Escape anywhere in the bar.
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

    QLineEdit* field() const { return m_field; }
    QLabel* status() const { return m_status; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshIcons();
    void requestClose();

    NoteSearchModel& m_search;
    std::function<void()> m_onClose;
    QLineEdit* m_field;
    QLabel* m_status;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_close;
};

}
