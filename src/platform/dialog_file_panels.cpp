/*
 * Runs Qt's file dialog for the three kinds of panel. The public methods only pick an accept mode
 * and a file mode; one shared helper fills the dialog from the request, runs it and hands back a
 * single path. The call waits in a nested event loop until the user answers, so other code of the
 * program can run before it returns.
 */
#include "platform/dialog_file_panels.h"

#include <QApplication>
#include <QFileDialog>

namespace qm {

namespace {

std::optional<QString> runDialog(const FilePanelRequest& request, QFileDialog::AcceptMode acceptMode,
                                 QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory);
    // Qt's own dialog, not the desktop's: it takes the program's palette like every other window.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory) {
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // The folder chooser blocks only the window it was opened from.
        dialog.setWindowModality(Qt::WindowModal);
    }
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.nameFieldLabel.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.nameFieldLabel);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The file modes passed in here each allow one selection, so the first entry is the whole
    // answer.
    return dialog.selectedFiles().constFirst();
}

}

std::optional<QString> DialogFilePanels::chooseFileToOpen(const FilePanelRequest& request)
{
    return runDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

std::optional<QString> DialogFilePanels::chooseSaveLocation(const FilePanelRequest& request)
{
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    return runDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

std::optional<QString> DialogFilePanels::chooseFolder(const FilePanelRequest& request)
{
    return runDialog(request, QFileDialog::AcceptOpen, QFileDialog::Directory);
}

}
