// Files and sessions whose size once froze the window: a layout of a whole
// long line, or a tab strip relaid for every tab, takes minutes here, while
// the work as done takes seconds at most. No timing is asserted: the test's
// ctest TIMEOUT (see CMakeLists.txt) fails it when that work comes back.
#include "support/test_files.h"
#include "text_editor/model/session_snapshot.h"
#include "text_editor/ui/editor_view.h"
#include "text_editor/ui/highlighted_syntax_editor.h"
#include "text_editor/ui/tab_bar_view.h"
#include "text_editor/ui/tab_item.h"
#include "text_editor_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace qm {

namespace {

// One line of minified JSON.
QByteArray jsonLine(qsizetype bytes)
{
    QByteArray text = "[";
    for (int i = 0; text.size() < bytes; ++i)
        text += QByteArray("{\"id\":") + QByteArray::number(i) + ",\"name\":\"item " + QByteArray::number(i)
                + "\",\"on\":true},";
    return text + "{}]";
}

}

// A frozen layout of this line would take hours.
TEST(TextEditorScale, OpensTypesIntoAndSavesALineOfMegabytesThroughTheView)
{
    TextEditorModels models;
    EditorView view(*models.tabManager, models.theme, models.findState, models.zoomState, models.alerts);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QByteArray line = jsonLine(8 << 20);
    const QString path = models.writeFile(QStringLiteral("minified.json"), line);
    models.tabManager->openFile(path);
    HighlightedSyntaxEditor& editor = *view.editor();
    editor.viewport()->repaint();
    EXPECT_EQ(editor.lineCount(), 1);

    QTextCursor cursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 10);
    editor.setTextCursor(cursor);
    editor.centerCursor();
    editor.viewport()->repaint();
    QTest::keyClick(&editor, Qt::Key_X);
    editor.viewport()->repaint();
    QTest::keyClick(&editor, Qt::Key_Backspace);
    editor.viewport()->repaint();
    view.finishCounting();
    ASSERT_TRUE(models.tabManager->saveTab(0));
    EXPECT_TRUE(TestFiles::read(path) == line) << "the line is written back whole, without the view's cuts";
}

// A tab strip that relaid itself for every tab took minutes for ten thousand.
TEST(TextEditorScale, RestoresTenThousandTabsIntoTheStripAndThePane)
{
    TextEditorModels models;
    SessionSnapshot snapshot;
    for (int i = 0; i < 10000; ++i) {
        SavedTab tab;
        tab.content = QStringLiteral("line of tab %1\n").arg(i);
        tab.isEdited = true;
        tab.encoding = TextFileEncoding::utf8;
        snapshot.tabs.append(tab);
    }
    snapshot.selectedTabIndex = 5000;
    const QString sessionPath = models.folder.filePath(QStringLiteral("previous-session.json"));
    TestFiles::write(sessionPath, snapshot.toJson());
    TabManager::Options options;
    options.sessionFilePath = sessionPath;
    options.savesSessionAtQuit = false;
    TabManager tabs(models.settings.store(), models.panels, models.alerts, options);
    TabBarView strip(tabs, models.theme);
    EditorView pane(tabs, models.theme, models.findState, models.zoomState, models.alerts);
    strip.resize(800, 30);
    strip.show();
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    tabs.session().waitForPreviousSession();
    ASSERT_TRUE(tabs.canRestorePreviousSession());

    tabs.restorePreviousSession();
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs.tabs().size(), 10000);
    ASSERT_EQ(strip.items().size(), 10000);
    EXPECT_TRUE(strip.items().at(5000)->isSelected());
    EXPECT_EQ(pane.editor()->fileText(), QStringLiteral("line of tab 5000\n"));
    tabs.closeTab(9999);
    tabs.selectTab(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip.items().size(), 9999);
    EXPECT_TRUE(strip.items().at(0)->isSelected());
}

}
