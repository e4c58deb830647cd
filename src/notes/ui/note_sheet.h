#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

// A small window-modal sheet of the notes window: a title, one text field
// and Cancel beside a confirming button. Return in the field confirms, on a
// button presses that button; Escape cancels.
// It only collects the text: the notes window decides what confirming does
// and when the sheet closes.
class NoteSheet : public QDialog {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString placeholder;
        QString confirmTitle;
        int width = 320;
    };

    explicit NoteSheet(QWidget* parent = nullptr);

    // Shows the sheet over its window with `text` in the field.
    void present(const Content& content, const QString& text);
    // Closes it without calling back.
    void dismiss();

    QString text() const;

    // The confirming button, or Return in the field.
    std::function<void()> onCommit;
    // Cancel, Escape or closing the sheet.
    std::function<void()> onCancel;
    // Every change of the field, also one an assistive tool makes.
    std::function<void(const QString& text)> onTextChanged;

    QLabel* titleLabel() const { return m_title; }
    QLineEdit* field() const { return m_field; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

public slots:
    void reject() override;

private:
    QLabel* m_title;
    QLineEdit* m_field;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

}
