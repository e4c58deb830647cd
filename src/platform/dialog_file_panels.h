#pragma once

#include "platform/file_panels.h"

namespace qm {

// The real panels: modal QFileDialogs over the active window.
class DialogFilePanels : public FilePanels {
public:
    std::optional<QString> chooseFileToOpen(const FilePanelRequest& request) override;
    std::optional<QString> chooseSaveLocation(const FilePanelRequest& request) override;
    std::optional<QString> chooseFolder(const FilePanelRequest& request) override;
};

}
