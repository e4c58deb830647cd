/*
 * Runs a one-field dialog whose outcome is reported through callbacks rather than a return value.
 * present fills the widgets and opens the sheet, the confirming button calls onCommit, and Cancel
 * ends in reject, which hands over to onCancel. Confirming leaves the sheet open until its owner
 * calls dismiss.
 */
#include "notes/ui/note_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

NoteSheet::NoteSheet(QWidget* parent)
    : QDialog(parent)
    , m_title(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_confirm(new QPushButton(this))
{
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    m_title->setTextFormat(Qt::PlainText);
    QFont headline = m_title->font();
    headline.setBold(true);
    headline.setPointSizeF(13);
    m_title->setFont(headline);
    column->addWidget(m_title);
    column->addWidget(m_field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Return and Space press the focused button; from the field Return
    // confirms: the confirming button is the default only while no other
    // button has the focus. Escape rejects.
    m_cancel->setAutoDefault(true);
    m_confirm->setAutoDefault(true);
    m_confirm->setDefault(true);

    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (onCommit)
            onCommit();
    });
    connect(m_cancel, &QPushButton::clicked, this, &NoteSheet::reject);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (onTextChanged)
            onTextChanged(text);
    });
}

void NoteSheet::present(const Content& content, const QString& text)
{
    setWindowTitle(content.title);
    setAccessibleName(content.title);
    m_title->setText(content.title);
    m_field->setPlaceholderText(content.placeholder);
    m_field->setAccessibleName(content.placeholder);
    // If this differs from the text left in the field, textChanged fires here, so onTextChanged
    // runs before the sheet is open and before the confirming button has its new title. The same
    // text again brings no call.
    m_field->setText(text);
    m_field->selectAll();
    m_confirm->setText(content.confirmTitle);
    m_confirm->setAccessibleName(content.confirmTitle);
    setFixedWidth(content.width);
    // Returns at once, unlike exec, so the focus can be set right after it.
    open();
    m_field->setFocus(Qt::OtherFocusReason);
}

// Goes to the base class's done because reject would call onCancel, and an onCancel that dismisses
// the sheet would then recurse without end.
void NoteSheet::dismiss() { QDialog::done(QDialog::Rejected); }

QString NoteSheet::text() const { return m_field->text(); }

void NoteSheet::reject()
{
    // With onCancel set, the sheet stays open unless that callback dismisses it.
    if (onCancel)
        onCancel();
    else
        dismiss();
}

}
