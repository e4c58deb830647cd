#include "shell/app_settings.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/result.h"
#include "support/qt_printers.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace qm {

namespace {

const QString kCorruptOrganization = QStringLiteral("Unable to load note organization: ");

class AppSettingsTest : public testing::Test {
protected:
    AppSettingsTest()
    {
        NotesWorkspaceModel::Options options;
        options.defaultFolder = path(QStringLiteral("Default"));
        options.autosaveDelay = std::chrono::milliseconds(30);
        options.observeApplication = false;
        workspace = std::make_unique<NotesWorkspaceModel>(settings.store(), options);
        workspace->loadWorkspace();
        actions = std::make_unique<AppSettings>(*workspace, panels, alerts);
    }

    QString path(const QString& relative) const { return temporary.filePath(relative); }
    // A notes folder with one note in it.
    QString makeFolder(const QString& name, const QByteArray& organization = {})
    {
        const QString folder = path(name);
        TestFiles::makeFolder(folder);
        TestFiles::writeIn(folder, QStringLiteral("note.md"), "text");
        if (!organization.isEmpty())
            TestFiles::writeIn(folder, QStringLiteral(".quillmere.json"), organization);
        return folder;
    }
    // The messages of the "Settings" alerts shown so far; each had one "OK" button.
    QStringList settingsAlerts() const
    {
        QStringList messages;
        for (const AlertRequest& request : alerts.requests) {
            EXPECT_EQ(request.title, QStringLiteral("Settings"));
            EXPECT_EQ(request.buttons.size(), 1);
            if (!request.buttons.isEmpty()) {
                EXPECT_EQ(request.buttons[0].title, QStringLiteral("OK"));
                EXPECT_EQ(request.buttons[0].role, AlertRequest::Role::cancel);
            }
            messages.append(request.message);
        }
        return messages;
    }

    QTemporaryDir temporary;
    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    std::unique_ptr<NotesWorkspaceModel> workspace;
    std::unique_ptr<AppSettings> actions;
};

}

TEST_F(AppSettingsTest, ChoosingAFolderChangesToItAndACancelledPanelChangesNothing)
{
    const QString other = makeFolder(QStringLiteral("Other"));
    const QString before = workspace->rootURL();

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
    EXPECT_FALSE(completed);
    EXPECT_EQ(workspace->rootURL(), path(QStringLiteral("Default")));

    // The change itself succeeds; the problem reading the new folder is shown too.
    panels.answers = {corrupt};
    actions->chooseNotesFolder([&] { completed = true; });
    EXPECT_EQ(workspace->rootURL(), corrupt);
    EXPECT_TRUE(completed);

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
    ASSERT_TRUE(workspace->hasSelectedNote());

    // Edits that another program's change keeps from being saved stop the reset.
    workspace->document().applyUserEdit(QStringLiteral("mine"), NoteDocument::EditSource::editor);
    TestFiles::writeExternally(other + QStringLiteral("/note.md"), "theirs");
    actions->resetNotesFolder();
    EXPECT_EQ(workspace->rootURL(), other);
    ASSERT_EQ(settingsAlerts().size(), 1);
    EXPECT_EQ(settingsAlerts()[0], QStringLiteral("Unable to reset the Notes folder: ") + workspace->errorMessage());
    EXPECT_TRUE(workspace->errorMessage().startsWith(QStringLiteral("Unable to save the note: ")));

    ASSERT_TRUE(workspace->keepEditsAsConflictCopyAndReload());
    alerts.requests.clear();
    actions->resetNotesFolder();
    EXPECT_EQ(workspace->rootURL(), path(QStringLiteral("Default")));
    EXPECT_TRUE(alerts.requests.isEmpty());

    // A default folder whose organisation cannot be read: the reset is done and the problem shown.
    ASSERT_TRUE(workspace->changeNotesFolder(other));
    TestFiles::writeIn(path(QStringLiteral("Default")), QStringLiteral(".quillmere.json"), "not json");
    actions->resetNotesFolder();
    EXPECT_EQ(workspace->rootURL(), path(QStringLiteral("Default")));
    ASSERT_EQ(settingsAlerts().size(), 1);
    EXPECT_TRUE(settingsAlerts()[0].startsWith(kCorruptOrganization));
}

TEST(AppSettings, TheVersionIsTheApplicationsOrUnknown)
{
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));
    EXPECT_EQ(AppSettings::appVersion(), QStringLiteral("2.3"));
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(AppSettings::appVersion(), QStringLiteral("Unknown"));
    QCoreApplication::setApplicationVersion(saved);
}

}
