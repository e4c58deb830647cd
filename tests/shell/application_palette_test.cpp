/*
 * Checks that the theme's colours reach the dialogs that panels and alerts open, and that the
 * former palette comes back afterwards. The dialogs block, so readDialogShownBy plants a timer
 * that reads and closes the dialog from inside its event loop, then returns a plain copy of what
 * it saw.
 */
#include "shell/application_palette.h"

#include "platform/dialog_file_panels.h"
#include "platform/message_box_alerts.h"
#include "state/theme_manager.h"
#include "support/temporary_settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qm {

namespace {

struct ShownDialog {
    QString className;
    QColor window;
    QColor text;
    Qt::WindowModality modality = Qt::NonModal;
    bool isQtsOwnFileDialog = false;
};

// Runs `show`, which opens a modal dialog, and reads that dialog before closing it.
ShownDialog readDialogShownBy(const std::function<void()>& show)
{
    ShownDialog shown;
    // The timer has to be set before show, which does not return until the dialog closes. Its zero
    // delay runs out in the dialog's own event loop.
    QTimer::singleShot(0, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        // If no modal dialog is up, the values stay at their defaults and the caller's class name
        // checks fail.
        if (!dialog)
            return;
        shown.className = QString::fromLatin1(dialog->metaObject()->className());
        shown.window = dialog->palette().color(QPalette::Window);
        shown.text = dialog->palette().color(QPalette::WindowText);
        shown.modality = dialog->windowModality();
        // A native file dialog would not be drawn with Qt's palette, so this option tells whether
        // the colours can apply.
        if (auto* fileDialog = qobject_cast<QFileDialog*>(dialog))
            shown.isQtsOwnFileDialog = fileDialog->testOption(QFileDialog::DontUseNativeDialog);
        // Without this the call to show would stay in the dialog's event loop.
        if (auto* box = qobject_cast<QDialog*>(dialog))
            box->reject();
    });
    show();
    return shown;
}

}

TEST(ApplicationPalette, EveryPanelAndAlertTakesTheCurrentThemeAndTheFolderChooserBlocksOnlyItsWindow)
{
    TemporarySettings settings;
    ThemeManager theme(settings.store());
    // Taken before ApplicationPalette exists, to compare with the palette after its destruction.
    const QColor before = QApplication::palette().color(QPalette::Window);
    {
        ApplicationPalette palette(theme);
        theme.setCurrentTheme(ThemeManager::Theme::dark);
        DialogFilePanels panels;
        MessageBoxAlerts alerts;

        const ShownDialog open = readDialogShownBy([&] { panels.chooseFileToOpen({}); });
        const ShownDialog save = readDialogShownBy([&] { panels.chooseSaveLocation({}); });
        const ShownDialog folder = readDialogShownBy([&] { panels.chooseFolder({}); });
        const ShownDialog alert = readDialogShownBy([&] { alerts.ask({QStringLiteral("Title"), QStringLiteral("Message"), {}}); });
        for (const ShownDialog& shown : {open, save, folder, alert}) {
            SCOPED_TRACE(shown.className.toStdString());
            EXPECT_EQ(shown.window, ThemeColors::dark().background);
            EXPECT_EQ(shown.text, ThemeColors::dark().text);
        }
        EXPECT_EQ(alert.className, QStringLiteral("QMessageBox"));
        for (const ShownDialog& shown : {open, save, folder}) {
            EXPECT_EQ(shown.className, QStringLiteral("QFileDialog"));
            EXPECT_TRUE(shown.isQtsOwnFileDialog);
        }
        EXPECT_EQ(open.modality, Qt::ApplicationModal);
        EXPECT_EQ(folder.modality, Qt::WindowModal);

        // The application's palette follows a theme change made while the object lives, without
        // building it again.
        theme.setCurrentTheme(ThemeManager::Theme::light);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), ThemeColors::light().background);
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), before);
}

}
