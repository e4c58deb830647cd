#include "platform/message_box_alerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qm {

int MessageBoxAlerts::ask(const AlertRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(request.title);
    box.setInformativeText(request.message);
    // File names and errors must never be read as markup. The box's own text
    // format does not reach the label of its informative text.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::NoIcon);

    QList<QPushButton*> created;
    int cancelIndex = request.buttons.isEmpty() ? -1 : int(request.buttons.size()) - 1;
    int defaultIndex = -1;
    for (int i = 0; i < request.buttons.size(); ++i) {
        const auto& button = request.buttons[i];
        QString title = button.title;
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (button.role == AlertRequest::Role::destructive)
            role = QMessageBox::DestructiveRole;
        else if (button.role == AlertRequest::Role::cancel) {
            role = QMessageBox::RejectRole;
            cancelIndex = i;
        }
        if (button.role == AlertRequest::Role::normal && defaultIndex < 0)
            defaultIndex = i;
        created.append(box.addButton(title, role));
    }
    if (request.defaultButton && *request.defaultButton >= 0 && *request.defaultButton < created.size())
        defaultIndex = *request.defaultButton;
    else if (defaultIndex < 0)
        defaultIndex = cancelIndex;
    if (created.isEmpty()) {
        box.addButton(QMessageBox::Ok);
    } else {
        box.setDefaultButton(created[defaultIndex]);
        box.setEscapeButton(created[cancelIndex]);
    }
    box.exec();
    const int pressed = int(created.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return pressed >= 0 ? pressed : cancelIndex;
}

}
