// Typing into a 10 MiB file: one keystroke handled by the editor, spliced
// into the tab, re-colored and painted.
#include "support/bench_support.h"
#include "bench/text_editor/ui/large_text_fixtures.h"
#include "platform/alerts.h"
#include "platform/file_panels.h"
#include "platform/settings_store.h"
#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/zoom_state.h"
#include "text_editor/model/tab_manager.h"
#include "text_editor/ui/editor_view.h"
#include "text_editor/ui/highlighted_syntax_editor.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace qm {

namespace {

// One shown editor view over a fresh temporary folder. The constructor does the untimed setup: it
// writes the fixture to disk, opens it as a tab and returns once the view is filled.
struct Editor {
    explicit Editor(const QByteArray& bytes, const QString& name)
        : settings(folder.filePath(QStringLiteral("settings.ini")))
        , theme(settings)
    {
        TabManager::Options options;
        options.sessionFilePath = folder.filePath(QStringLiteral("session.json"));
        options.savesSessionAtQuit = false;
        tabs = std::make_unique<TabManager>(settings, panels, alerts, options);
        view = std::make_unique<EditorView>(*tabs, theme, findState, zoomState, alerts);
        view->resize(1000, 700);
        view->show();
        const QString path = folder.filePath(name);
        LargeTextFixtures::write(path, bytes);
        tabs->openFile(path);
        // Typing starts once the view holds the whole text.
        view->editor()->finishFilling();
        // Events queued by show() and by opening the file are handled here, so they don't land in
        // the first timed keystroke.
        QCoreApplication::processEvents();
    }
    HighlightedSyntaxEditor& editor() { return *view->editor(); }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // settings take a path in it, and the view goes before the tabs, theme and states it was
    // given.
    QTemporaryDir folder;
    SettingsStore settings;
    NoPanels panels;
    NoAlerts alerts;
    ThemeManager theme;
    FindState findState;
    ZoomState zoomState;
    std::unique_ptr<TabManager> tabs;
    std::unique_ptr<EditorView> view;
};

constexpr qsizetype kTenMiB = 10 * 1024 * 1024;

// `where` is the fraction of the file's lines above the caret.
void typeInto(benchmark::State& state, const QByteArray& bytes, const QString& name, double where)
{
    Editor e(bytes, name);
    HighlightedSyntaxEditor& editor = e.editor();
    // `where` must stay below 1.0, as block numbers end at blockCount() - 1. The cast drops the
    // fraction: 0.5 of 1001 blocks gives block 500, and 0.0 gives the first.
    const QTextBlock line = editor.document()->findBlockByNumber(int(editor.document()->blockCount() * where));
    QTextCursor cursor(line);
    // At the end of the block a backspace takes back the letter typed just before it, not part of
    // the fixture.
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    editor.centerCursor();
    editor.viewport()->repaint();
    bool insert = true;
    for (auto _ : state) {
        // Type and erase in turn so the file keeps its size.
        QTest::keyClick(&editor, insert ? Qt::Key_A : Qt::Key_Backspace);
        // repaint() paints before it returns, while update() would only queue the paint and could
        // leave it out of the measured time.
        editor.viewport()->repaint();
        insert = !insert;
    }
    state.counters["lines"] = editor.document()->blockCount();
}

void BM_TypeInTenMiBJson(benchmark::State& state) { typeInto(state, LargeTextFixtures::json(kTenMiB), QStringLiteral("big.json"), 0.5); }
void BM_TypeInTenMiBJavaScript(benchmark::State& state) { typeInto(state, LargeTextFixtures::javascript(kTenMiB), QStringLiteral("big.js"), 0.5); }
void BM_TypeAtTheStartOfTenMiBJavaScript(benchmark::State& state) { typeInto(state, LargeTextFixtures::javascript(kTenMiB), QStringLiteral("big.js"), 0.0); }
// One line: the view shows it cut into paragraphs, and the caret sits in the middle one.
void BM_TypeInTheMiddleOfATenMiBLine(benchmark::State& state) { typeInto(state, LargeTextFixtures::singleLineJson(kTenMiB), QStringLiteral("line.json"), 0.5); }
void BM_TypeInTheMiddleOfAHundredMiBLine(benchmark::State& state) { typeInto(state, LargeTextFixtures::singleLineJson(10 * kTenMiB), QStringLiteral("line.json"), 0.5); }

// Opening a comment re-lexes every following line until it is closed.
void BM_OpenAndCloseACommentInTenMiBJavaScript(benchmark::State& state)
{
    Editor e(LargeTextFixtures::javascript(kTenMiB), QStringLiteral("big.js"));
    HighlightedSyntaxEditor& editor = e.editor();
    QTextCursor cursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
    editor.setTextCursor(cursor);
    editor.centerCursor();
    editor.viewport()->repaint();
    for (auto _ : state) {
        // Both keys are handled before the one repaint, so an iteration covers four keystrokes and
        // two paints.
        QTest::keyClicks(&editor, "/*");
        editor.viewport()->repaint();
        // The two backspaces take back the star, then the slash, so the next iteration starts from
        // the same text.
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        editor.viewport()->repaint();
    }
}

// MinTime lets the library raise the iteration count until a run lasts two seconds. It may call
// the function again for that, and each call builds its Editor anew outside the timed loop.
BENCHMARK(BM_TypeInTenMiBJson)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TypeInTenMiBJavaScript)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TypeAtTheStartOfTenMiBJavaScript)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TypeInTheMiddleOfATenMiBLine)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TypeInTheMiddleOfAHundredMiBLine)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OpenAndCloseACommentInTenMiBJavaScript)->Unit(benchmark::kMillisecond)->Iterations(10);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the default must be set
    // first; a value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
