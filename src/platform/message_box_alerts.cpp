#include "platform/message_box_alerts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace qm {

namespace {

// The box sizes itself by its title alone and wraps the message to the width
// of its longest word. Give the message the width a message box allows its
// main text, half the screen up to 500 px, or less where that takes no more lines.
void widenForMessage(QMessageBox& box, QLabel* messageLabel)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = grid && messageLabel ? grid->indexOf(messageLabel) : -1;
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    const QScreen* screen = box.screen();
    const int limit = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    // The narrowest width that needs no more lines than the limit does: the
    // lines come out even, without a last word alone on its own line.
    const int height = messageLabel->heightForWidth(limit);
    int narrow = 0;
    int width = limit;
    while (narrow + 1 < width) {
        const int middle = (narrow + width) / 2;
        (messageLabel->heightForWidth(middle) > height ? narrow : width) = middle;
    }
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), column, 1,
                  columns);
    // Without a picture, the picture's column and the indent beside it would
    // stay as an empty margin before the text.
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->hide();
    for (int i = 0; i < grid->count(); ++i) {
        int itemRow = 0;
        int itemColumn = 0;
        grid->getItemPosition(i, &itemRow, &itemColumn, &rows, &columns);
        if (QSpacerItem* indent = grid->itemAt(i)->spacerItem(); indent && itemColumn < column)
            indent->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    grid->setColumnMinimumWidth(0, 0);
    grid->invalidate();
}

}

int MessageBoxAlerts::ask(const AlertRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    // A window manager shows the alert's own name, not the program's.
    box.setWindowTitle(request.title);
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
    if (!request.message.isEmpty())
        widenForMessage(box, box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")));
    box.exec();
    const int pressed = int(created.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return pressed >= 0 ? pressed : cancelIndex;
}

}
