/*
 * Runs the text editor inside the whole application window and checks that drops, close requests
 * and toolbar buttons reach the tab manager and come back as tabs, alerts and files on disk.
 * Alerts and panels are scripted: an answer is set before the action that asks for it, and one
 * without an answer ends as a cancel. Work left for the event loop is run with processEvents
 * before results are checked. The session test does without the window and builds the tab manager
 * and its buttons directly.
 */
#include "test_app.h"

#include "shell/content_view.h"
#include "support/scripted_alerts.h"
#include "shell/text_editor_file_buttons.h"
#include "shell/toolbar_view.h"
#include "state/theme_manager.h"
#include "text_editor/model/tab_manager.h"

#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm {

namespace {

// A test app whose window is sized and on screen by the time a test starts, so visibility checks
// and mouse clicks work at once.
struct App : TestApp {
    App()
    {
        app.mainWindow().resize(900, 600);
        showWindow();
    }
    ContentView& content() { return *app.mainWindow().content(); }
    TabManager& tabs() { return app.tabManager(); }
    // Sends a drag and its drop to a widget deep inside the window, as the system would.
    bool drop(QWidget* target, const QMimeData& data)
    {
        // Qt offers the drag to the target and then to its parents until one accepts, and hands
        // the drop to that one. The enter event therefore has to come first, and any widget within
        // the window can be the target.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused drag ends here, since the system would send no drop after it.
        if (!enter.isAccepted())
            return false;
        EXPECT_TRUE(content().isTargeted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_FALSE(content().isTargeted());
        // Runs whatever the drop left queued, so callers can look at the tabs straight away.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    // Hidden buttons are found too, which lets a test tell a hidden button from a missing one. The
    // result is null when no name matches.
    QToolButton* toolbarButton(const QString& accessibleName)
    {
        for (auto* button : app.mainWindow().findChildren<QToolButton*>())
            if (button->accessibleName() == accessibleName)
                return button;
        return nullptr;
    }

};

}

TEST(TextEditorIntegration, DroppedFilesOpenAsTabsWhicheverPaneIsShown)
{
    App app;
    const QString a = app.writeFile(QStringLiteral("a.txt"), "A");
    const QString b = app.writeFile(QStringLiteral("b.json"), "{}");
    const QString c = app.writeFile(QStringLiteral("c.css"), "p {}");
    auto* editor = app.app.mainWindow().findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    QDragEnterEvent textDrag(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app.content(), &textDrag);
    EXPECT_FALSE(textDrag.isAccepted()) << "plain text is no file drop";
    EXPECT_FALSE(app.content().isTargeted());

    app.content().setShowsNotesView(true);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
    // The drop lands on the toolbar while the notes pane is shown, so neither the widget hit nor
    // the pane may decide whether files open.
    ASSERT_TRUE(app.drop(app.content().toolbar(), files));
    ASSERT_EQ(app.tabs().tabs().size(), 3);
    EXPECT_EQ(app.tabs().tabs()[0].filePath(), a) << "the empty first tab takes the first file";
    EXPECT_EQ(app.tabs().tabs()[2].filePath(), c);
    EXPECT_TRUE(app.content().showsNotesView()) << "the pane shown stays";

    app.content().setShowsNotesView(false);
    QMimeData again;
    again.setUrls({QUrl::fromLocalFile(a)});
    // The viewport is what lies under the mouse in a text view, and a text view by itself would
    // insert a dropped address as text. The check that the content is still "A" would catch that.
    ASSERT_TRUE(app.drop(editor->viewport(), again)) << "the text view leaves file drops to the window";
    EXPECT_EQ(app.tabs().tabs().size(), 3);
    EXPECT_EQ(app.tabs().selectedTabIndex(), 0) << "an open file is selected, not opened twice";
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("A"));
}

TEST(TextEditorIntegration, ClosingAnEditedTabAsksToSaveIt)
{
    App app;
    const QString path = app.writeFile(QStringLiteral("notes.txt"), "old");
    // The file goes into the empty first tab, so tab 0 is the edited file and tab 1, added below,
    // an edited untitled one.
    app.tabs().openFile(path);
    app.tabs().updateCurrentTabContent(QStringLiteral("new"));
    app.tabs().newTab();
    app.tabs().updateCurrentTabContent(QStringLiteral("draft"));

    // Cancel: nothing changes.
    app.tabs().requestCloseTab(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(app.alerts.requests.size(), 1);
    // Refers into the list of requests, so it must not be used once another alert has been added,
    // which may move the entries.
    const AlertRequest& asked = app.alerts.requests[0];
    EXPECT_EQ(asked.title, QStringLiteral("Save changes before closing?"));
    EXPECT_EQ(asked.message, QStringLiteral("Do you want to save changes to notes.txt before closing?"));
    ASSERT_EQ(asked.buttons.size(), 3);
    EXPECT_EQ(asked.buttons[0].title, QStringLiteral("Save"));
    EXPECT_EQ(asked.buttons[1].title, QStringLiteral("Don't Save"));
    EXPECT_EQ(asked.buttons[1].role, AlertRequest::Role::destructive);
    EXPECT_EQ(asked.buttons[2].role, AlertRequest::Role::cancel);
    EXPECT_EQ(app.tabs().tabs().size(), 2);
    // A cancel must also forget which tab was waiting to close.
    EXPECT_FALSE(app.tabs().pendingCloseTabIndex());

    // Save on an untitled tab shows the save panel; cancelling it keeps the tab.
    app.alerts.answers = {0};
    // An answer is the index of a button in the alert: 0 is Save here and 1 is Don't Save further
    // down. This button closes the current tab, which is the untitled one.
    QTest::mouseClick(app.toolbarButton(QStringLiteral("Close Tab")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.alerts.requests.last().message, QStringLiteral("Do you want to save changes to Untitled before closing?"));
    EXPECT_EQ(app.panels.saveRequests.size(), 1);
    EXPECT_EQ(app.tabs().tabs().size(), 2);
    EXPECT_TRUE(app.tabs().tabs()[1].isEdited);

    // Save on a file tab writes it and closes it.
    app.alerts.answers = {0};
    app.tabs().requestCloseTab(0);
    QCoreApplication::processEvents();
    // The file tab is gone and the untitled one has moved to index 0, which is why the next
    // request names 0 again.
    EXPECT_EQ(app.tabs().tabs().size(), 1);
    EXPECT_EQ(TestFiles::read(path), QByteArray("new"));

    // Don't Save closes without writing.
    app.alerts.answers = {1};
    app.tabs().requestCloseTab(0);
    QCoreApplication::processEvents();
    // Closing the last tab leaves a new empty one in its place, so the count stays at 1 and the
    // pristine check tells the two apart.
    EXPECT_EQ(app.tabs().tabs().size(), 1);
    EXPECT_TRUE(app.tabs().currentTab()->isPristine());

    EXPECT_EQ(app.content().unsavedCloseMessage(7), QString()) << "no message past the end of the tabs";
}

TEST(TextEditorIntegration, FileButtonsShowOnlyWithTheTextEditor)
{
    App app;
    const struct {
        const char* name;
        const char* help;
    } buttons[] = {{"Open File", "Open"},       {"Save", "Save"},          {"Save As", "Save As"},
                   {"New Tab", "New Tab"},      {"Close Tab", "Close Tab"},
                   {"Session Restore", "Restore tabs from the previous session"}};
    for (const auto& expected : buttons) {
        QToolButton* button = app.toolbarButton(QString::fromUtf8(expected.name));
        ASSERT_NE(button, nullptr) << expected.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected.help));
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_FALSE(app.toolbarButton(QStringLiteral("Session Restore"))->isEnabled()) << "no previous session";
    QTest::mouseClick(app.toolbarButton(QStringLiteral("New Tab")), Qt::LeftButton);
    EXPECT_EQ(app.tabs().tabs().size(), 2);

    app.content().setShowsNotesView(true);
    // The button is still found, so it has been hidden along with the editor and not deleted.
    EXPECT_FALSE(app.toolbarButton(QStringLiteral("Open File"))->isVisible());
}

TEST(TextEditorIntegration, SessionRestoreIsOfferedUntilTheFirstChange)
{
    QTemporaryDir folder;
    const QString sessionPath = folder.filePath(QStringLiteral("previous-session.json"));
    SessionSnapshot snapshot;
    snapshot.tabs.append(SavedTab{QStringLiteral("kept text"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  true, TextFileEncoding::utf8});
    // Has to be on disk before a tab manager is built, as each one below is expected to offer it
    // from the start.
    TestFiles::write(sessionPath, snapshot.toJson());

    TemporarySettings settings;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    ThemeManager theme(settings.store());
    TabManager::Options options;
    options.sessionFilePath = sessionPath;
    // Both blocks need the session file as written above, so the managers are told not to save one
    // of their own.
    options.savesSessionAtQuit = false;
    {
        TabManager tabs(settings.store(), panels, alerts, options);
        TextEditorFileButtons buttons(tabs, theme);
        EXPECT_TRUE(buttons.restoreButton()->isEnabled());
        QTest::mouseClick(buttons.restoreButton(), Qt::LeftButton);
        EXPECT_EQ(tabs.currentTab()->content, QStringLiteral("kept text"));
        EXPECT_FALSE(buttons.restoreButton()->isEnabled()) << "once per run";
    }
    {
        // A second manager on the same file stands for a new run, so the restore used up in the
        // first block does not count here.
        TabManager tabs(settings.store(), panels, alerts, options);
        TextEditorFileButtons buttons(tabs, theme);
        tabs.newTab();
        EXPECT_FALSE(buttons.restoreButton()->isEnabled()) << "any change in this run turns it off";
    }
}

}
