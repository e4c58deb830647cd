#include "platform/message_box_alerts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm {

// A file name that looks like markup is shown as it is, never as markup or a link.
TEST(MessageBoxAlerts, ShowsTitleAndMessageAsPlainText)
{
    const QString title = QStringLiteral("<b>Save</b> “<i>x.txt” anyway?");
    const QString message = QStringLiteral("Do you want to save changes to <a href=\"file:///etc\">x</a>.txt before closing?");
    QList<Qt::TextFormat> formats;
    QStringList texts;
    QStringList buttonTexts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(box))
                continue;
            texts.append(label->text());
            formats.append(label->textFormat());
        }
        for (QPushButton* button : box->findChildren<QPushButton*>())
            buttonTexts.append(button->text());
        box->reject();
    });
    MessageBoxAlerts alerts;
    const int answer = alerts.ask({title, message, {{QStringLiteral("Save & Close")}, {QStringLiteral("Cancel"), AlertRequest::Role::cancel}}});

    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(texts.contains(title));
    EXPECT_TRUE(texts.contains(message));
    EXPECT_EQ(formats, QList<Qt::TextFormat>(formats.size(), Qt::PlainText));
    EXPECT_TRUE(buttonTexts.contains(QStringLiteral("Save && Close")));
}

// Return never presses a destructive button unless told to.
TEST(MessageBoxAlerts, ReturnPressesTheFirstNormalButtonOrTheCancelOneOrTheOneGiven)
{
    using Role = AlertRequest::Role;
    struct Case {
        const char* name;
        QList<AlertRequest::Button> buttons;
        std::optional<int> defaultButton;
        QString expected;
    };
    const Case cases[] = {
        {"a normal button", {{QStringLiteral("Save")}, {QStringLiteral("Don't Save"), Role::destructive},
                             {QStringLiteral("Cancel"), Role::cancel}}, std::nullopt, QStringLiteral("Save")},
        {"only destructive and cancel", {{QStringLiteral("Delete"), Role::destructive},
                                         {QStringLiteral("Cancel"), Role::cancel}}, std::nullopt, QStringLiteral("Cancel")},
        {"given", {{QStringLiteral("OK"), Role::cancel}, {QStringLiteral("Keep a Copy")}}, 0, QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString pressedByReturn;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            pressedByReturn = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->reject();
        });
        MessageBoxAlerts alerts;
        AlertRequest request{QStringLiteral("Title"), QString(), c.buttons, c.defaultButton};
        alerts.ask(request);
        EXPECT_EQ(pressedByReturn, c.expected);
    }
}

}
