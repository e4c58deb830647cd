/*
 * Drives the menu commands of the real main window, by key presses and by triggering actions, and
 * checks the effect on the shared models. App shows the window and finds the MenuCommands object
 * in it; the tests then read zoom, find and tab state from the application. Panel answers have to
 * be queued before the command that opens the panel. Some keys go to the window and others
 * straight to the text editor, to show that focus in the text does not swallow them.
 */
#include "test_app.h"

#include "shell/content_view.h"
#include "shell/menu_commands.h"
#include "state/find_state.h"
#include "state/zoom_state.h"
#include "text_editor/model/tab_manager.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {

namespace {

struct App : TestApp {
    App()
    {
        showWindow().activateWindow();
        commands = app.mainWindow().findChild<MenuCommands*>();
    }
    // Sends the keys to the main window, then runs pending events so that queued work is done
    // before the caller checks anything.
    void press(const QKeySequence& keys)
    {
        QTest::keySequence(&app.mainWindow(), keys);
        QCoreApplication::processEvents();
    }
    QAction* action(const QString& title) const { return commands->action(title); }

    MenuCommands* commands = nullptr;
};

}

TEST(MenuCommands, HaveTheirTitlesAndLinuxShortcuts)
{
    App app;
    ASSERT_NE(app.commands, nullptr);
    struct Case {
        const char* title;
        QList<QKeySequence> shortcuts;
    };
    const Case cases[] = {
        {"Open\u2026", {QKeySequence(QStringLiteral("Ctrl+O"))}},
        {"Save", {QKeySequence(QStringLiteral("Ctrl+S"))}},
        {"Save As\u2026", {QKeySequence(QStringLiteral("Ctrl+Shift+S"))}},
        {"Indent Selection", {QKeySequence(QStringLiteral("Ctrl+]"))}},
        {"Find\u2026", {QKeySequence(QStringLiteral("Ctrl+F"))}},
        {"Zoom In", {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))}},
        {"Zoom Out", {QKeySequence(QStringLiteral("Ctrl+-"))}},
        {"Actual Size", {QKeySequence(QStringLiteral("Ctrl+0"))}},
        {"Quit", {QKeySequence(QStringLiteral("Ctrl+Q"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QAction* action = app.action(QString::fromUtf8(c.title));
        ASSERT_NE(action, nullptr);
        // The lists are compared in order, so "Zoom In" must have Ctrl++ first and Ctrl+= second.
        EXPECT_EQ(action->shortcuts(), c.shortcuts);
    }
    for (const char* title : {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All", "Settings\u2026"})
        EXPECT_NE(app.action(QString::fromUtf8(title)), nullptr) << title;
}

TEST(MenuCommands, ZoomStaysWithinItsLimits)
{
    App app;
    ZoomState& zoom = app.app.zoomState();
    // Thirty presses are more than enough: in steps of 2, going from 12 to 48 takes 18, and the
    // rest must change nothing.
    for (int i = 0; i < 30; ++i)
        app.press(QKeySequence(QStringLiteral("Ctrl+=")));
    EXPECT_EQ(zoom.fontSize(), 48);
    app.press(QKeySequence(QStringLiteral("Ctrl+0")));
    EXPECT_EQ(zoom.fontSize(), 12);
    for (int i = 0; i < 30; ++i)
        app.action(QStringLiteral("Zoom Out"))->trigger();
    EXPECT_EQ(zoom.fontSize(), 8);
    app.action(QStringLiteral("Zoom In"))->trigger();
    // One step up from the lower limit gives 10, so the presses beyond 8 were not stored up.
    EXPECT_EQ(zoom.fontSize(), 10);
}

TEST(MenuCommands, SaveActsOnTheTextEditorEvenWhileTheNotesPaneIsShown)
{
    App app;
    QTemporaryDir folder;
    TabManager& tabs = app.app.tabManager();
    tabs.updateCurrentTabContent(QStringLiteral("text"));
    app.app.mainWindow().content()->setShowsNotesView(true);
    const QString path = folder.filePath(QStringLiteral("saved.txt"));
    // The save panel takes this path as its answer, so it must be set before Ctrl+S.
    app.panels.answers = {path};

    app.press(QKeySequence(QStringLiteral("Ctrl+S")));
    ASSERT_EQ(app.panels.saveRequests.size(), 1) << "an untitled tab goes through the save panel";
    EXPECT_EQ(app.panels.saveRequests[0].suggestedName, QStringLiteral("Untitled.txt"));
    EXPECT_EQ(tabs.currentTab()->filePath(), path);
    EXPECT_FALSE(tabs.currentTab()->isEdited);
    EXPECT_TRUE(app.app.mainWindow().content()->showsNotesView()) << "no pane switch";
}

TEST(MenuCommands, FindAndIndentReachTheTextEditor)
{
    App app;
    auto* editor = app.app.mainWindow().findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    app.app.tabManager().updateCurrentTabContent(QStringLiteral("line one\r\nline two"));
    editor->setFocus();
    QTextCursor cursor = editor->textCursor();
    // Position 12 falls in "line two" whether CR LF counts as one position or two, since that line
    // starts at 9 or 10. The content must keep its CR LF after the edit.
    cursor.setPosition(12);
    editor->setTextCursor(cursor);

    app.press(QKeySequence(QStringLiteral("Ctrl+]")));
    EXPECT_EQ(app.app.tabManager().currentTab()->content, QStringLiteral("line one\r\n    line two"));

    app.press(QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_TRUE(app.app.findState().isPresented());
}

TEST(MenuCommands, ZoomKeysReachTheMenuWhileTheTextViewHasTheKeyboard)
{
    App app;
    auto* editor = app.app.mainWindow().findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    // The keys go to the editor itself, not to the window as press() does. Two steps in give 12,
    // 14, 16, and one step out gives 14.
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+=")));
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl++")));
    EXPECT_EQ(app.app.zoomState().fontSize(), 16);
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+-")));
    EXPECT_EQ(app.app.zoomState().fontSize(), 14);
    EXPECT_EQ(editor->font().pointSizeF(), 14);
    EXPECT_TRUE(app.app.tabManager().currentTab()->content.isEmpty()) << "no key reached the text";
}

}
