/*
 * Opens real message boxes through MessageBoxAlerts::ask and inspects them from inside. ask blocks
 * until its box closes, so each test first queues a zero-delay timer. The timer fires in the box's
 * own event loop, finds the box as the active modal widget, copies what it needs into local
 * variables and rejects the box. Only then does ask return, and the expectations run on the
 * copies, because the box is no longer there to be looked at.
 */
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
    // This has to be queued before ask is called, since nothing after ask runs while the box is
    // open. Capturing by reference works because the locals outlive the nested event loop in which
    // the lambda runs.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            // Labels without text or not shown in the box are left out, so that the format check
            // below covers just the text a user can read.
            if (label->text().isEmpty() || !label->isVisibleTo(box))
                continue;
            texts.append(label->text());
            formats.append(label->textFormat());
        }
        for (QPushButton* button : box->findChildren<QPushButton*>())
            buttonTexts.append(button->text());
        // Rejecting closes the box as Escape would; without it ask would go on waiting.
        box->reject();
    });
    MessageBoxAlerts alerts;
    const int answer = alerts.ask({title, message, {{QStringLiteral("Save & Close")}, {QStringLiteral("Cancel"), AlertRequest::Role::cancel}}});

    // The answer is an index into the request's buttons: Save & Close is 0 and Cancel is 1, so a
    // rejected box reports its cancel button.
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(texts.contains(title));
    EXPECT_TRUE(texts.contains(message));
    // The expected list is as long as the collected one and holds PlainText throughout, so a
    // single label of another format fails. An empty list would match too, but the two checks
    // above already need the title and message to be in it.
    EXPECT_EQ(formats, QList<Qt::TextFormat>(formats.size(), Qt::PlainText));
    // Qt takes a single & in a button's text as the mark of a shortcut letter, so a literal one
    // has to be doubled to be seen.
    EXPECT_TRUE(buttonTexts.contains(QStringLiteral("Save && Close")));
}

// Return never presses a destructive button unless told to.
TEST(MessageBoxAlerts, ReturnPressesTheFirstNormalButtonOrTheCancelOneOrTheOneGiven)
{
    using Role = AlertRequest::Role;
    struct Case {
        const char* name;
        QList<AlertRequest::Button> buttons;
        // An index into buttons, or nullopt to leave the choice to the alert.
        std::optional<int> defaultButton;
        QString expected;
    };
    // Without an index the first button with no special role wins, here Save; with none of those,
    // Cancel wins over the destructive Delete. In the last case index 0 picks OK, although it has
    // the cancel role and a normal button follows.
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
            // A box without a default button gives a null string, which equals none of the
            // expected texts and so fails the case.
            pressedByReturn = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->reject();
        });
        MessageBoxAlerts alerts;
        AlertRequest request{QStringLiteral("Title"), QString(), c.buttons, c.defaultButton};
        alerts.ask(request);
        EXPECT_EQ(pressedByReturn, c.expected);
    }
}

// A window manager shows the alert's own name; the message wraps at the
// width a message box gives its text, not at its longest word.
TEST(MessageBoxAlerts, IsTitledByItsNameAndWideEnoughToReadItsMessage)
{
    struct Case {
        QString title;
        QString message;
        // The most lines the message may take; fewer also pass, since fonts differ between
        // machines.
        int lines;
    };
    const Case cases[] = {
        {QStringLiteral("Notes"), QStringLiteral("Enter a valid note name."), 1},
        {QStringLiteral("Delete \u201Cideas\u201D?"), QStringLiteral("This note contains text. This action cannot be undone."), 1},
        {QStringLiteral("Settings"),
         QStringLiteral("Unable to import note organization: The data couldn\u2019t be read because it isn\u2019t in "
                        "the correct format, or the file is damaged beyond repair."),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QString windowTitle;
        // The starting values make a label that was not found fail: 0 lines is below the minimum
        // of 1, and the two left edges start out unequal.
        int messageLines = 0;
        int titleLeft = -1;
        int messageLeft = -2;
        int rightMargin = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            windowTitle = box->windowTitle();
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text() == c.title)
                    titleLeft = label->geometry().left();
                if (label->text() != c.message)
                    continue;
                messageLeft = label->geometry().left();
                // QRect::right() is the last column inside the label, hence the extra 1. In a box
                // 400 wide, a label at 20 with width 360 ends at 379, which leaves 400 - 1 - 379 =
                // 20.
                rightMargin = box->width() - 1 - label->geometry().right();
                const QMargins margins = label->contentsMargins();
                // The line count comes from the height the text needs at the label's actual width,
                // less the margins, divided by the line spacing. With no margins, a height of 51
                // and a spacing of 17 give 3.
                messageLines = (label->heightForWidth(label->width()) - margins.top() - margins.bottom())
                               / label->fontMetrics().lineSpacing();
            }
            box->reject();
        });
        MessageBoxAlerts alerts;
        alerts.ask({c.title, c.message, {{QStringLiteral("OK"), AlertRequest::Role::cancel}}});
        EXPECT_EQ(windowTitle, c.title);
        EXPECT_GE(messageLines, 1);
        EXPECT_LE(messageLines, c.lines);
        EXPECT_EQ(messageLeft, titleLeft) << "one column of text";
        // An icon column, even an empty one, would push the text to the right and make the left
        // gap larger than the right one; 6 pixels of difference are allowed.
        EXPECT_LE(messageLeft, rightMargin + 6) << "no empty column before it";
    }
}

}
