/*
 * Starts the whole program on a given notes folder, writing its settings before the application
 * object is built.
 */
#include "bench_notes_window.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"

namespace qm {

BenchNotesWindow::BenchNotesWindow(const QString& settingsPath, const QString& folder,
                                   const std::function<void(SettingsStore&)>& prepare)
    : m_settings(settingsPath)
{
    // Set before the program reads them.
    m_settings.setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(folder));
    m_settings.setValue(QStringLiteral("showsNotesView"), true);
    // Runs after the two settings above, so it can also override them; an empty function is
    // skipped.
    if (prepare)
        prepare(m_settings);
    m_app = std::make_unique<QuillmereApp>(m_settings, m_panels, m_alerts);
}

}
