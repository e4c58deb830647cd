/*
 * Replaces the file dialogs in tests: each call records its request under its own kind, then takes
 * the next answer from one queue shared by the three kinds.
 */
#include "support/scripted_file_panels.h"

namespace qm {

std::optional<QString> ScriptedFilePanels::next()
{
    if (answers.isEmpty())
        return std::nullopt;
    // A queued nullopt also means cancelled, but it uses up a place in the queue.
    return answers.takeFirst();
}

std::optional<QString> ScriptedFilePanels::chooseFileToOpen(const FilePanelRequest& request)
{
    openRequests.append(request);
    return next();
}

std::optional<QString> ScriptedFilePanels::chooseSaveLocation(const FilePanelRequest& request)
{
    saveRequests.append(request);
    return next();
}

std::optional<QString> ScriptedFilePanels::chooseFolder(const FilePanelRequest& request)
{
    folderRequests.append(request);
    return next();
}

}
