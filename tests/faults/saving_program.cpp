// Saves one file over and over, the way a user's session would, until it is
// killed: "text FILE" opens the file in a text-editor tab and saves it with
// Save; "note FOLDER" opens the folder's note and lets its autosave write each
// edit; "rename FOLDER" renames the folder's note from "note.md" to "Note.md"
// and back, each time in two steps through a hidden name with a pause
// between them. "once" as a third argument saves a third text a single time
// (a text the file cannot hold yet, so the note is really written), or
// loads the folder and renames the note once, and exits.
// After the first save it prints "saving" so the fault test knows when to aim.
#include "notes/workspace/notes_workspace_model.h"
#include "platform/exclusive_file.h"
#include "platform/settings_store.h"
#include "saving_contents.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "text_editor/model/tab_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

namespace qm {
namespace {

char fillFor(int round, bool once) { return once ? 'c' : round % 2 ? 'b' : 'a'; }

void announce()
{
    std::puts("saving");
    std::fflush(stdout);
}

// Ends the program after a round that failed, or after the only round; tells
// the test after the first round that kills may begin.
std::optional<int> afterRound(const NotesWorkspaceModel& notes, int round, bool once)
{
    if (!notes.errorMessage().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(notes.errorMessage()));
        return 3;
    }
    if (once)
        return 0;
    if (round == 0)
        announce();
    return std::nullopt;
}

int saveTextFile(SettingsStore& settings, const QString& file, const QString& sessionFolder, bool once)
{
    // Nothing asks: the file changes only by this program's own saves.
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    TabManager::Options options;
    options.sessionFilePath = sessionFolder + QStringLiteral("/previous-session.json");
    options.savesSessionAtQuit = false;
    TabManager tabs(settings, panels, alerts, options);
    tabs.openFile(QUrl::fromLocalFile(file));
    if (!tabs.currentTab() || tabs.currentTab()->fileURL.isEmpty())
        return 2;
    for (int round = 0;; ++round) {
        tabs.updateCurrentTabContent(SavingContents::text(fillFor(round, once), SavingContents::textEditorFileSize));
        if (!tabs.saveTab(tabs.selectedTabIndex()))
            return 3;
        if (once)
            return 0;
        if (round == 0)
            announce();
    }
}

int autosaveNote(SettingsStore& settings, const QString& folder, bool once)
{
    NotesWorkspaceModel::Options options;
    options.defaultFolder = folder;
    options.autosaveDelay = std::chrono::milliseconds(1);
    options.observeApplication = false;
    NotesWorkspaceModel notes(settings, options);
    notes.loadWorkspace();
    // A note this long is read on a worker.
    while (!notes.noteBeingOpened().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!notes.hasSelectedNote())
        return 2;
    for (int round = 0;; ++round) {
        notes.document().applyUserEdit(SavingContents::text(fillFor(round, once), SavingContents::noteSize),
                                       NoteDocument::EditSource::editor);
        notes.scheduleAutosave();
        while (notes.hasUnsavedChanges() && notes.errorMessage().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (const std::optional<int> exitCode = afterRound(notes, round, once))
            return *exitCode;
    }
}

int renameNoteCase(SettingsStore& settings, const QString& folder, bool once)
{
    NotesWorkspaceModel::Options options;
    options.defaultFolder = folder;
    options.observeApplication = false;
    // The pause is where a kill hurts most: the note has its hidden name.
    options.caseOnlyRenameSteps = [](const QString& from, const QString& to) {
        const Result<> moved = ExclusiveFile::move(from, to);
        if (moved && QFileInfo(to).fileName().startsWith(QStringLiteral(".rename-")))
            QThread::msleep(5);
        return moved;
    };
    NotesWorkspaceModel notes(settings, options);
    notes.loadWorkspace();
    if (!notes.errorMessage().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(notes.errorMessage()));
        return 2;
    }
    for (int round = 0;; ++round) {
        QString note;
        for (const QString& listed : flattenNoteURLs(notes.notes())) {
            if (QFileInfo(listed).fileName().compare(QStringLiteral("note.md"), Qt::CaseInsensitive) == 0)
                note = listed;
        }
        if (note.isEmpty())
            return 2;
        notes.renameNote(note, QFileInfo(note).fileName() == QStringLiteral("note.md") ? QStringLiteral("Note")
                                                                                       : QStringLiteral("note"));
        if (const std::optional<int> exitCode = afterRound(notes, round, once))
            return *exitCode;
    }
}

}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 64;
    QTemporaryDir home;
    qm::SettingsStore settings(home.filePath(QStringLiteral("settings.conf")));
    qm::SettingsStore::setStandardForTesting(&settings);
    const bool once = arguments.size() > 3 && arguments[3] == QStringLiteral("once");
    if (arguments[1] == QStringLiteral("text"))
        return qm::saveTextFile(settings, arguments[2], home.path(), once);
    if (arguments[1] == QStringLiteral("note"))
        return qm::autosaveNote(settings, arguments[2], once);
    if (arguments[1] == QStringLiteral("rename"))
        return qm::renameNoteCase(settings, arguments[2], once);
    return 64;
}
