/*
 * Drives the settings window's actions against a workspace in temporary folders, with scripted
 * panels and alerts in place of a user. A test queues panel paths and button indexes, calls an
 * action, then reads the recorded requests, the workspace and the files on disk. The answers must
 * be queued before the call, because the action has finished its questions when it returns.
 * Recorded requests pile up until a test clears them, so counts and indexes depend on what ran
 * before. The import tests follow a document from the open panel through the questions to the
 * saved organisation file.
 */
#include "shell/app_settings.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/atomic_file.h"
#include "platform/result.h"
#include "platform/whole_file.h"
#include "support/qt_printers.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>

namespace qm {

namespace {

// The rest of the message gives the cause, so tests match this start.
const QString kCorruptOrganization = QStringLiteral("Unable to load note organization: ");

// The settings window's actions on a workspace whose default folder, with
// the notes a.md and b.md, lies in a temporary folder that stands for the
// user's home: it exports as "~/Default".
struct SettingsActions {
    // The default folder and its notes are made before loadWorkspace, so the first load finds
    // them. The workspace must exist before AppSettings, which is built on a reference to it.
    SettingsActions()
    {
        NotesWorkspaceModel::Options options;
        options.defaultFolder = path(QStringLiteral("Default"));
        options.autosaveDelay = std::chrono::milliseconds(30);
        options.observeApplication = false;
        // The lambda keeps this, so the object must stay where it is for as long as the workspace
        // may ask for the home folder.
        options.userHomeFolder = [this] { return std::optional<QString>(temporary.path()); };
        makeFolder(QStringLiteral("Default"));
        workspace = std::make_unique<NotesWorkspaceModel>(settings.store(), options);
        workspace->loadWorkspace();
        actions = std::make_unique<AppSettings>(*workspace, panels, alerts);
    }

    QString path(const QString& relative) const { return temporary.filePath(relative); }
    // A notes folder with the notes a.md and b.md in it.
    QString makeFolder(const QString& name, const QByteArray& organization = {})
    {
        const QString folder = path(name);
        TestFiles::makeFolder(folder);
        for (const QString& note : {QStringLiteral("a.md"), QStringLiteral("b.md")})
            TestFiles::writeIn(folder, note, "text");
        // Without bytes no organisation file is written, which leaves the folder as one that has
        // not been organised yet.
        if (!organization.isEmpty())
            TestFiles::writeIn(folder, QStringLiteral(".quillmere.json"), organization);
        return folder;
    }
    // Titles in the order shown, which lets a test check the path through several questions with
    // one comparison.
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const AlertRequest& request : alerts.requests)
            titles.append(request.title);
        return titles;
    }
    // The messages of the "Settings" alerts shown so far; each had one "OK" button.
    QStringList settingsAlerts() const
    {
        QStringList messages;
        for (const AlertRequest& request : alerts.requests) {
            EXPECT_EQ(request.title, QStringLiteral("Settings"));
            EXPECT_EQ(request.buttons.size(), 1);
            // A failed EXPECT does not stop the function, and ASSERT cannot be used where a value
            // is returned, so the index below needs its own guard.
            if (!request.buttons.isEmpty()) {
                EXPECT_EQ(request.buttons[0].title, QStringLiteral("OK"));
                EXPECT_EQ(request.buttons[0].role, AlertRequest::Role::cancel);
            }
            messages.append(request.message);
        }
        return messages;
    }

    // Members are destroyed from the last to the first: actions goes before the workspace, panels
    // and alerts it works with, and the temporary folder is removed at the very end.
    QTemporaryDir temporary;
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    std::unique_ptr<NotesWorkspaceModel> workspace;
    std::unique_ptr<AppSettings> actions;
};

// Tests reach the helpers as their own members. SettingsActions does not depend on the test
// framework's fixture class, so a test can also build further sets of its own, one for each row of
// a table.
class AppSettingsTest : public testing::Test, public SettingsActions { };

}

TEST_F(AppSettingsTest, ChoosingAFolderChangesToItAndACancelledPanelChangesNothing)
{
    const QString other = makeFolder(QStringLiteral("Other"));
    const QString before = workspace->rootURL();

    // No answer is queued, which the scripted panel reports as a cancel. The completion callback
    // is optional.
    actions->chooseNotesFolder();
    ASSERT_EQ(panels.folderRequests.size(), 1);
    EXPECT_EQ(panels.folderRequests[0].title, QStringLiteral("Choose Notes Folder"));
    EXPECT_EQ(panels.folderRequests[0].prompt, QStringLiteral("Choose"));
    EXPECT_EQ(panels.folderRequests[0].directory, before);
    EXPECT_EQ(workspace->rootURL(), before);

    panels.answers = {other};
    bool completed = false;
    actions->chooseNotesFolder([&] { completed = true; });
    EXPECT_EQ(workspace->rootURL(), other);
    // The first request is still in the list, so this one is at index 1. It starts from the folder
    // open before the change.
    EXPECT_EQ(panels.folderRequests[1].directory, before);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(AppSettingsTest, FailuresAndTheWorkspacesOwnMessagesEndInTheSettingsAlert)
{
    const QString missing = path(QStringLiteral("Missing"));
    const QString corrupt = makeFolder(QStringLiteral("Corrupt"), "not json");
    bool completed = false;

    panels.answers = {missing};
    actions->chooseNotesFolder([&] { completed = true; });
    // The callback stands for a change that took place; a failed one leaves it uncalled.
    EXPECT_FALSE(completed);
    EXPECT_EQ(workspace->rootURL(), path(QStringLiteral("Default")));

    // The change itself succeeds; the problem reading the new folder is shown too.
    panels.answers = {corrupt};
    actions->chooseNotesFolder([&] { completed = true; });
    EXPECT_EQ(workspace->rootURL(), corrupt);
    EXPECT_TRUE(completed);

    // Both attempts have added their alert by now, in call order: first the missing folder, then
    // the unreadable organisation.
    const QStringList messages = settingsAlerts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Unable to change the Notes folder: ") + systemErrorText(ENOENT));
    EXPECT_TRUE(messages[1].startsWith(kCorruptOrganization)) << messages[1].toStdString();
    EXPECT_EQ(messages[1], workspace->errorMessage());
}

TEST_F(AppSettingsTest, ResetReturnsToTheDefaultFolderOrSaysWhyTheOpenNoteKeepsItFromIt)
{
    const QString other = makeFolder(QStringLiteral("Other"));
    ASSERT_TRUE(workspace->changeNotesFolder(other));
    // The edit below needs an open note; changing to a folder with notes selects one.
    ASSERT_TRUE(workspace->hasSelectedNote());

    // Edits that another program's change keeps from being saved stop the reset.
    workspace->document().applyUserEdit(QStringLiteral("mine"), NoteDocument::EditSource::editor);
    // The file changes after the edit in memory, so the save that the reset needs finds "theirs"
    // on disk and refuses to overwrite it.
    TestFiles::writeExternally(workspace->selectedNoteURL(), "theirs");
    actions->resetNotesFolder();
    EXPECT_EQ(workspace->rootURL(), other);
    ASSERT_EQ(settingsAlerts().size(), 1);
    EXPECT_EQ(settingsAlerts()[0], QStringLiteral("Unable to reset the Notes folder: ") + workspace->errorMessage());
    EXPECT_TRUE(workspace->errorMessage().startsWith(QStringLiteral("Unable to save the note: ")));

    // Moves the unsaved text into a copy and reloads the note, which clears the obstacle to
    // leaving the folder.
    ASSERT_TRUE(workspace->keepEditsAsConflictCopyAndReload());
    // Dropping the first alert makes the check below speak for the second reset alone.
    alerts.requests.clear();
    actions->resetNotesFolder();
    EXPECT_EQ(workspace->rootURL(), path(QStringLiteral("Default")));
    EXPECT_TRUE(alerts.requests.isEmpty());

    // A default folder whose organisation cannot be read: the reset is done and the problem shown.
    ASSERT_TRUE(workspace->changeNotesFolder(other));
    // Written while Other is open, so the bad file is first met when the reset loads Default.
    TestFiles::writeIn(path(QStringLiteral("Default")), QStringLiteral(".quillmere.json"), "not json");
    actions->resetNotesFolder();
    EXPECT_EQ(workspace->rootURL(), path(QStringLiteral("Default")));
    ASSERT_EQ(settingsAlerts().size(), 1);
    EXPECT_TRUE(settingsAlerts()[0].startsWith(kCorruptOrganization));
}

// ---- Export and import ------------------------------------------------------------

namespace {

// A fixed id lets the assignment of a.md be compared with the heading it was written for.
const QString kWork = QStringLiteral("6f1c1f3e-2b7a-4d51-9a57-0c9e2a0c5b11");

// An export document as another run wrote it: "Work" holds a.md, and b.md comes first.
QByteArray exportDocument(const std::optional<QString>& notesFolder)
{
    // The order runs against the alphabet, so a matching order in the workspace points to the
    // document as its source. Names are relative to the notes folder.
    QJsonObject document{{QStringLiteral("version"), 1},
                         {QStringLiteral("headings"), QJsonArray{QJsonObject{{QStringLiteral("id"), kWork},
                                                                             {QStringLiteral("title"), QStringLiteral("Work")}}}},
                         {QStringLiteral("noteAssignments"), QJsonObject{{QStringLiteral("a.md"), kWork}}},
                         {QStringLiteral("noteOrder"), QJsonArray{QStringLiteral("b.md"), QStringLiteral("a.md")}}};
    // Without a value the key is left out altogether, which gives a document that names no folder.
    if (notesFolder)
        document.insert(QStringLiteral("notesFolder"), *notesFolder);
    return QJsonDocument(document).toJson();
}

// Titles identify the alerts: the first asks about the folder, the second confirms the import, and
// the last heads plain messages.
const QString kDiffers = QStringLiteral("Notes folder differs");
const QString kConfirm = QStringLiteral("Import Notes settings?");
const QString kSettings = QStringLiteral("Settings");

// The headings and order of the current folder are the document's.
bool holdsTheDocumentsOrganization(const NotesWorkspaceModel& workspace)
{
    // The document holds names such as b.md while the model reports full paths, so the root is put
    // in front before comparing. A note with no assignment yields a default value, which does not
    // equal kWork.
    const QString root = workspace.rootURL();
    return workspace.headings().size() == 1 && workspace.headings()[0].title == QStringLiteral("Work")
        && workspace.noteOrder() == QStringList({root + QStringLiteral("/b.md"), root + QStringLiteral("/a.md")})
        && workspace.noteAssignments().value(root + QStringLiteral("/a.md")) == QUuid(kWork);
}

}

class AppSettingsTransferTest : public AppSettingsTest {
protected:
    // The file lies beside the notes folders and not in one, so writing it leaves a workspace's
    // contents alone.
    QString writeImportFile(const QByteArray& bytes, const QString& name = QStringLiteral("import.json"))
    {
        return TestFiles::writeIn(temporary.path(), name, bytes);
    }
};

TEST_F(AppSettingsTransferTest, EveryPathThroughTheImportQuestionsEndsAsTheUserChose)
{
    struct Case {
        const char* name;
        std::optional<QString> exportedFrom;
        // Button indexes, used up in the order the alerts appear. With {1, 0} the folder question
        // gets Use Current Folder and the confirmation gets Import.
        QList<int> answers;
        QList<std::optional<QString>> folders; // the folder panel's answers, after the open panel's
        QStringList titles;
        // Empty when the headings must stay as they were. It is kept apart from finalFolder
        // because the folder is checked even where nothing is imported.
        std::optional<QString> importedInto;
        const char* finalFolder;
        bool leavesDataPending = false;
    };
    // The temporary folder is the home, so "~/Default" is the folder already open and no folder
    // question comes up; a document without a folder skips it as well. "~/Other" differs and
    // brings that question first.
    const Case cases[] = {
        {"same folder, Import", QStringLiteral("~/Default"), {0}, {}, {kConfirm}, QStringLiteral("Default"), "Default"},
        {"same folder, Cancel", QStringLiteral("~/Default"), {1}, {}, {kConfirm}, std::nullopt, "Default"},
        {"no folder named, Import", std::nullopt, {0}, {}, {kConfirm}, QStringLiteral("Default"), "Default"},
        {"other folder, Use Current Folder, Import", QStringLiteral("~/Other"), {1, 0}, {}, {kDiffers, kConfirm},
         QStringLiteral("Default"), "Default"},
        {"other folder, Use Current Folder, Cancel", QStringLiteral("~/Other"), {1, 1}, {}, {kDiffers, kConfirm},
         std::nullopt, "Default"},
        {"other folder, Choose Folder…, Import", QStringLiteral("~/Other"), {0, 0}, {QStringLiteral("Other")},
         {kDiffers, kConfirm}, QStringLiteral("Other"), "Other"},
        {"other folder, Choose Folder…, panel cancelled", QStringLiteral("~/Other"), {0}, {std::nullopt}, {kDiffers},
         std::nullopt, "Default"},
        // The failed change keeps the data until the next import replaces it; no question follows.
        {"other folder, Choose Folder… that is missing", QStringLiteral("~/Other"), {0}, {QStringLiteral("Missing")},
         {kDiffers, kSettings}, std::nullopt, "Default", true},
        {"other folder, Cancel", QStringLiteral("~/Other"), {2}, {}, {kDiffers}, std::nullopt, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A set of its own for each row: an import saved by an earlier row would otherwise make a
        // later cancelled one look as if it had been applied.
        SettingsActions test;
        test.makeFolder(QStringLiteral("Other"));
        // The open panel and the folder panel draw on one queue, so the import file has to come
        // first.
        test.panels.answers = {TestFiles::writeIn(test.temporary.path(), QStringLiteral("import.json"),
                                                  exportDocument(c.exportedFrom))};
        // An empty optional is queued too: it stands for a panel that the user cancels, while a
        // name is turned into a path in this row's own folder.
        for (const std::optional<QString>& folder : c.folders)
            test.panels.answers.append(folder ? std::optional<QString>(test.path(*folder)) : std::nullopt);
        test.alerts.answers = c.answers;

        test.actions->importOrganization();
        EXPECT_EQ(test.alertTitles(), c.titles);
        EXPECT_EQ(test.workspace->rootURL(), test.path(QString::fromUtf8(c.finalFolder)));
        // One check covers both outcomes: the organisation is the document's exactly when the row
        // expects an import.
        EXPECT_EQ(holdsTheDocumentsOrganization(*test.workspace), c.importedInto.has_value());
        // Data held for an import must be gone once the questions have ended in an import or a
        // cancel.
        EXPECT_EQ(test.actions->pendingImportData().has_value(), c.leavesDataPending);
        if (c.importedInto) {
            // Saved in that folder's organisation file, so it outlives the run.
            EXPECT_TRUE(TestFiles::read(test.path(*c.importedInto + QStringLiteral("/.quillmere.json"))).contains("Work"));
        }
    }
}

TEST_F(AppSettingsTransferTest, TheQuestionsNameTheExportedFolderInTypographicQuotesAsPlainWords)
{
    // The name holds tags, an ampersand and typographic quotes of its own. They must reach the
    // message unaltered, inside the outer pair of quotes.
    panels.answers = {writeImportFile(exportDocument(QStringLiteral("~/<b>Old</b> & \u201Cnotes\u201D")))};
    // Use Current Folder, then Cancel: both questions are shown and nothing is imported.
    alerts.answers = {1, 1};
    actions->importOrganization();
    // The references below point into this list, so both entries must exist, and no further alert
    // may be added while they are used.
    ASSERT_EQ(alerts.requests.size(), 2);

    const AlertRequest& differs = alerts.requests[0];
    EXPECT_EQ(differs.message, QStringLiteral("These settings were exported from \u201C~/<b>Old</b> & \u201Cnotes\u201D\u201D. "
                                              "Choose that Notes folder, or apply them to the current one."));
    ASSERT_EQ(differs.buttons.size(), 3);
    EXPECT_EQ(differs.buttons[0].title, QStringLiteral("Choose Folder\u2026"));
    EXPECT_EQ(differs.buttons[1].title, QStringLiteral("Use Current Folder"));
    EXPECT_EQ(differs.buttons[2].title, QStringLiteral("Cancel"));
    EXPECT_EQ(differs.buttons[2].role, AlertRequest::Role::cancel);

    const AlertRequest& confirm = alerts.requests[1];
    EXPECT_EQ(confirm.message, QStringLiteral("This replaces the current headings, order, and note assignments in the "
                                              "selected Notes folder. Note files will not be changed."));
    ASSERT_EQ(confirm.buttons.size(), 2);
    EXPECT_EQ(confirm.buttons[0].title, QStringLiteral("Import"));
    // Import is marked destructive because it overwrites the present headings, order and
    // assignments.
    EXPECT_EQ(confirm.buttons[0].role, AlertRequest::Role::destructive);
    EXPECT_EQ(confirm.buttons[1].title, QStringLiteral("Cancel"));
    EXPECT_EQ(confirm.buttons[1].role, AlertRequest::Role::cancel);

    ASSERT_EQ(panels.openRequests.size(), 1);
    EXPECT_EQ(panels.openRequests[0].nameFilters, QStringList({QStringLiteral("JSON files (*.json)")}));
}

TEST_F(AppSettingsTransferTest, ACancelledOpenPanelAsksNothing)
{
    // With no answer queued the open panel counts as cancelled.
    actions->importOrganization();
    EXPECT_EQ(panels.openRequests.size(), 1);
    EXPECT_TRUE(alerts.requests.isEmpty());
    EXPECT_FALSE(actions->pendingImportData());
}

TEST_F(AppSettingsTransferTest, FilesThatCannotBeReadOrImportedEndInTheirMessagesAndChangeNothing)
{
    const QString missing = path(QStringLiteral("gone.json"));
    const QString folder = path(QStringLiteral("Other"));
    // This path exists but cannot be read as a file, while the one above does not exist at all.
    TestFiles::makeFolder(folder);
    const QString readPrefix = QStringLiteral("Unable to read note organization file: ");
    const QString importPrefix = QStringLiteral("Unable to import note organization: ");
    struct Case {
        const char* name;
        QString file;
        QString message;
    };
    // The first two rows fail while reading and the others while importing, which the prefixes
    // tell apart. Where the wording comes from elsewhere, the same failing call supplies it. The
    // titles "A" and " a " are the same once blanks and case are ignored, and "../a.md" climbs out
    // of the notes folder.
    const Case cases[] = {
        {"missing file", missing, readPrefix + WholeFile::readBytes(missing).error().description},
        {"a folder", folder, readPrefix + WholeFile::readBytes(folder).error().description},
        {"not a document", writeImportFile("not json", QStringLiteral("1.json")),
         importPrefix + workspace->importOrganization("not json").error().description},
        {"another version", writeImportFile(R"({"version":2,"headings":[],"noteAssignments":{}})", QStringLiteral("2.json")),
         importPrefix + QStringLiteral("This notes organization file has an unsupported version.")},
        {"headings that differ only in case and blanks",
         writeImportFile(R"({"version":1,"headings":[{"id":")" + kWork.toUtf8()
                             + R"(","title":"A"},{"id":"0b8b4a8e-55a8-4c35-9c5d-4f6f1f8e0d01","title":" a "}],"noteAssignments":{}})",
                         QStringLiteral("3.json")),
         importPrefix + QStringLiteral("The notes organization file contains invalid or duplicate headings.")},
        {"a path out of the folder",
         writeImportFile(R"({"version":1,"headings":[],"noteAssignments":{},"noteOrder":["../a.md"]})", QStringLiteral("4.json")),
         importPrefix + QStringLiteral("The notes organization file contains an invalid note path.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.requests.clear();
        // Index 0 agrees to the import if the confirmation is asked, so a refusal comes from the
        // file and not from the user.
        alerts.answers = {0};
        panels.answers = {c.file};
        actions->importOrganization();
        ASSERT_FALSE(alerts.requests.isEmpty());
        // A confirmation may come before the message, so the last alert is the one to check.
        EXPECT_EQ(alerts.requests.last().title, kSettings);
        EXPECT_EQ(alerts.requests.last().message, c.message);
        EXPECT_TRUE(workspace->headings().isEmpty());
        // A file that was refused must not stay behind as data waiting to be imported.
        EXPECT_FALSE(actions->pendingImportData());
    }
}

TEST_F(AppSettingsTransferTest, AnImportWhoseSaveFailsSaysSo)
{
    // A folder whose organisation file cannot be read is left alone, so nothing can be saved there.
    const QString corrupt = makeFolder(QStringLiteral("Corrupt"), "not json");
    ASSERT_TRUE(workspace->changeNotesFolder(corrupt));
    // The document names the folder that is open, so the folder question is skipped and the alerts
    // are the confirmation and the failure.
    panels.answers = {writeImportFile(exportDocument(QStringLiteral("~/Corrupt")))};
    alerts.answers = {0};
    actions->importOrganization();
    EXPECT_EQ(alertTitles(), QStringList({kConfirm, kSettings}));
    EXPECT_EQ(alerts.requests.last().message,
              QStringLiteral("Unable to import note organization: Unable to save note organization because it could not be loaded."));
    // The imported headings must not remain in memory when they could not be saved, or the
    // workspace would show what the disk does not hold.
    EXPECT_TRUE(workspace->headings().isEmpty());
    EXPECT_EQ(TestFiles::read(corrupt + QStringLiteral("/.quillmere.json")), QByteArray("not json"));
}

TEST_F(AppSettingsTransferTest, TheExportWritesTheDocumentWholeWhereTheUserChooses)
{
    // An import gives the workspace something known to export; naming no folder keeps it to one
    // question.
    panels.answers = {writeImportFile(exportDocument(std::nullopt))};
    alerts.answers = {0};
    actions->importOrganization();
    ASSERT_TRUE(holdsTheDocumentsOrganization(*workspace));

    alerts.requests.clear();
    // The queued path went to the import, so this save panel is cancelled: its request is
    // recorded, but no file appears.
    actions->exportOrganization();
    ASSERT_EQ(panels.saveRequests.size(), 1);
    const FilePanelRequest& request = panels.saveRequests[0];
    EXPECT_EQ(request.suggestedName, QStringLiteral("Quillmere-Notes-Settings.json"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("json"));
    EXPECT_EQ(request.nameFilters, QStringList({QStringLiteral("JSON files (*.json)")}));
    EXPECT_FALSE(TestFiles::exists(path(QStringLiteral("Quillmere-Notes-Settings.json"))));

    // Older bytes are already there, so equality below shows that the export replaces them instead
    // of adding to them.
    const QString target = TestFiles::writeIn(temporary.path(), QStringLiteral("Quillmere-Notes-Settings.json"), "older");
    panels.answers = {target};
    actions->exportOrganization();
    EXPECT_EQ(TestFiles::read(target), *workspace->organizationExportData());
    // The slash is written in its escaped JSON form, which reads back as a plain slash. The home
    // part of the path is shortened to a tilde.
    EXPECT_TRUE(TestFiles::read(target).contains(R"("notesFolder":"~\/Default")"));

    // Not a file it may replace: the message, and nothing else is touched.
    const QString folder = path(QStringLiteral("Other"));
    TestFiles::makeFolder(folder);
    // One answer for each of the two calls: a folder in place of a file, then a path whose parent
    // does not exist.
    panels.answers = {folder, path(QStringLiteral("No Such Folder/export.json"))};
    actions->exportOrganization();
    actions->exportOrganization();
    const QStringList messages = settingsAlerts();
    ASSERT_EQ(messages.size(), 2);
    // Writing to the folder directly fails in the same way and supplies the expected wording.
    EXPECT_EQ(messages[0], QStringLiteral("Unable to export note organization: ") + AtomicFile::write(folder, "x").error().description);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Unable to export note organization: ")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(AppSettings, TheVersionIsTheApplicationsOrUnknown)
{
    // The version belongs to the whole process, so it is put back at the end. The checks in
    // between are EXPECTs, which do not return early and skip that.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));
    EXPECT_EQ(AppSettings::appVersion(), QStringLiteral("2.3"));
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(AppSettings::appVersion(), QStringLiteral("Unknown"));
    QCoreApplication::setApplicationVersion(saved);
}

}
