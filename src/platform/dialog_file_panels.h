#pragma once

#include "platform/file_panels.h"

namespace qm {

// The real panels: Qt's file dialogs over the active window. Open and save
// panels are modal to the whole program; the folder chooser only to its window.
class DialogFilePanels : public FilePanels {
public:
    std::optional<QString> chooseFileToOpen(const FilePanelRequest& request) override;
    std::optional<QString> chooseSaveLocation(const FilePanelRequest& request) override;
    std::optional<QString> chooseFolder(const FilePanelRequest& request) override;
};

}
