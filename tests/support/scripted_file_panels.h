#pragma once

#include "platform/file_panels.h"

#include <QList>

#include <optional>

namespace qm {

// Answers panels from a queue; an empty queue answers "cancelled".
// Every request is recorded for the test to inspect.
class ScriptedFilePanels : public FilePanels {
public:
    QList<std::optional<QString>> answers;
    QList<FilePanelRequest> openRequests;
    QList<FilePanelRequest> saveRequests;
    QList<FilePanelRequest> folderRequests;

    std::optional<QString> chooseFileToOpen(const FilePanelRequest& request) override;
    std::optional<QString> chooseSaveLocation(const FilePanelRequest& request) override;
    std::optional<QString> chooseFolder(const FilePanelRequest& request) override;

private:
    std::optional<QString> next();
};

}
