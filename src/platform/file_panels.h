#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// What a model asks of an open, save or folder panel. Models call a
// FilePanels; the application shows real dialogs, tests script the answers.
struct FilePanelRequest {
    QString title;
    QString prompt;          // the confirm button's text, when not the default
    QString nameFieldLabel;  // save panels
    QString suggestedName;   // save panels
    QString directory;       // where the panel starts; empty for the default
    QStringList nameFilters; // e.g. "Text files (*.txt)"; empty for all files
    QString defaultSuffix;   // save panels: added to a name typed without one, e.g. "json"
};

class FilePanels {
public:
    virtual ~FilePanels() = default;
    // Each returns the chosen absolute path, or none when the user cancelled.
    virtual std::optional<QString> chooseFileToOpen(const FilePanelRequest& request) = 0;
    virtual std::optional<QString> chooseSaveLocation(const FilePanelRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const FilePanelRequest& request) = 0;
};

}
