// The notes window of the real application, on screen (run it under an X
// server, Xvfb in practice), timed from inside as a user would meet it:
//   - opening a note from a notes folder of 10 000 notes, as a sidebar click does;
//   - switching between two open 1 MiB notes by their tabs;
//   - typing in a 1 MiB note shown side by side with its preview, and the
//     preview catching up after the pause;
// and, in the same run, Qt's own QTextEdit::setMarkdown of the same note and
// typing into it. Each step ends when the result is painted.
//   bench_notes_window_harness [NOTES_IN_FOLDER]
// For measuring from outside, like any other editor (screen_probe):
//   bench_notes_window_harness --hold FILE
// opens a notes folder holding a copy of FILE, side by side, with the caret
// at the start of the source, and waits.
// It works in a temporary home folder of its own.
#include "bench_notes_window.h"
#include "note_fixture.h"
#include "support/bench_support.h"
#include "support/main_thread_watch.h"

#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/note_tab_bar.h"
#include "notes/ui/note_tab_item.h"
#include "notes/ui/note_toolbar_row.h"
#include "notes/ui/note_view.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"
#include "platform/memory_allocator.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace qm;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

struct Figures {
    QList<double> ms;
    double median() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
    }
    double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void print(const char* what, const Figures& figures)
{
    std::printf("| %-58s | %9.1f | %9.1f | %4lld |\n", what, figures.median(), figures.worst(),
                static_cast<long long>(figures.ms.size()));
    std::fflush(stdout);
}

double timed(const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The real window on a folder holding only `file`, ready for typing at its start.
int hold(QTemporaryDir& home, const QString& file)
{
    const QString notes = home.filePath(QStringLiteral("Notes"));
    QDir().mkpath(notes);
    if (!QFile::copy(file, notes + QStringLiteral("/Note.md")))
        return 2;
    BenchNotesWindow program(home.filePath(QStringLiteral("settings.conf")), notes,
                             [](SettingsStore& settings) { settings.setValue(NoteView::splitViewKey, true); });
    MainWindow& window = program.app().mainWindow();
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        auto* view = window.findChild<NoteView*>();
        if (NoteMarkdownEditor* editor = view->editorContent()->editor())
            editor->textView()->setFocus();
    });
    return QApplication::exec();
}

}

int main(int argc, char** argv)
{
    giveLargeBlocksMemoryOfTheirOwn();
    QTemporaryDir& home = privateHome(QStringLiteral("notes-harness"));
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    if (argc > 2 && QByteArray(argv[1]) == "--hold")
        return hold(home, QString::fromLocal8Bit(argv[2]));
    const int folderSize = argc > 1 ? std::atoi(argv[1]) : 10000;

    const QString notes = home.filePath(QStringLiteral("Notes"));
    QDir().mkpath(notes);
    for (int i = 0; i < folderSize; ++i)
        writeTextFile(notes + QStringLiteral("/Note %1.md").arg(i, 5, 10, QLatin1Char('0')), realisticNote(600));
    const QString big = realisticNote(kMiB);
    const QString bigA = notes + QStringLiteral("/Big A.md");
    const QString bigB = notes + QStringLiteral("/Big B.md");
    writeTextFile(bigA, big);
    writeTextFile(bigB, QStringLiteral("# The other note\n\n") + big);

    BenchNotesWindow program(home.filePath(QStringLiteral("settings.conf")), notes);
    MainWindow& window = program.app().mainWindow();
    window.resize(1200, 800);

    std::printf("| %-58s | %9s | %9s | %4s |\n|%s|%s|%s|%s|\n", "step (painted)", "median ms", "worst ms", "runs",
                QByteArray(60, '-').constData(), QByteArray(11, '-').constData(), QByteArray(11, '-').constData(),
                QByteArray(6, '-').constData());
    Figures start;
    start.ms.append(timed([&] {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::exit(3);
    }));
    print(qPrintable(QStringLiteral("start: show the window, scan %1 notes, open the first").arg(folderSize + 2)), start);

    auto* view = window.findChild<NoteView*>();
    const auto paintNote = [view] {
        QCoreApplication::processEvents();
        NoteEditorContent* content = view->editorContent();
        if (content->preview())
            content->preview()->textView()->viewport()->repaint();
        if (content->editor())
            content->editor()->textView()->viewport()->repaint();
    };

    Figures opening;
    for (int i = 0; i < 9; ++i) {
        const QString path = notes + QStringLiteral("/Note %1.md").arg((i + 1) * folderSize / 10, 5, 10, QLatin1Char('0'));
        opening.ms.append(timed([&] {
            view->openNote(path, false);
            paintNote();
        }));
    }
    print(qPrintable(QStringLiteral("open a note from a folder of %1 notes").arg(folderSize)), opening);

    view->openNote(bigA, false);
    view->openNote(bigB, false);
    paintNote();
    const auto tabOf = [view](const QString& title) -> NoteTabItem* {
        for (NoteTabItem* item : view->toolbarRow()->tabBar()->items())
            if (item->title() == title)
                return item;
        std::exit(4);
    };
    Figures switching;
    for (int i = 0; i < 10; ++i) {
        NoteTabItem* tab = tabOf(i % 2 == 0 ? QStringLiteral("Big A") : QStringLiteral("Big B"));
        switching.ms.append(timed([&] {
            QTest::mouseClick(tab->selectButton(), Qt::LeftButton);
            paintNote();
        }));
    }
    print("switch between two open 1 MiB notes (tab click)", switching);

    // Typing side by side, at a steady pace faster than the preview's pause.
    QTest::mouseClick(tabOf(QStringLiteral("Big A"))->selectButton(), Qt::LeftButton);
    view->toggleSplitView();
    paintNote();
    MarkdownTextView* editor = view->editorContent()->editor()->textView();
    NoteMarkdownPreview* preview = view->editorContent()->preview();
    // The keys go into the note once the source editor has all of it.
    while (editor->isFilling())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    editor->setFocus();
    QTextCursor middle = editor->textCursor();
    middle.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(middle);
    editor->ensureCursorVisible();
    paintNote();
    bool rendered = false;
    QObject::connect(preview, &NoteMarkdownPreview::rendered, [&rendered] { rendered = true; });
    Figures typing;
    MainThreadWatch watch;
    watch.start();
    for (int i = 0; i < 40; ++i) {
        typing.ms.append(timed([&] {
            QTest::keyClick(editor, i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
            editor->viewport()->repaint();
        }));
        QTest::qWait(120);
    }
    print("type a key in a 1 MiB note side by side (handled, painted)", typing);
    rendered = false;
    Figures catchingUp;
    catchingUp.ms.append(timed([&] {
        while (!rendered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        preview->textView()->viewport()->repaint();
    }));
    watch.stop();
    print("preview shows the typing after the last key (0.3 s pause incl.)", catchingUp);
    Figures stalls;
    stalls.ms.append(watch.longestMs());
    print("longest the main thread was away while typing and re-rendering", stalls);
    view->toggleSplitView();

    // Qt's own Markdown view of the same note, in the same run.
    QTextEdit qtView;
    qtView.resize(window.size() / 2);
    qtView.show();
    if (!QTest::qWaitForWindowExposed(&qtView))
        return 3;
    Figures qtOpening;
    for (int i = 0; i < 3; ++i) {
        qtOpening.ms.append(timed([&] {
            qtView.setMarkdown(i % 2 == 0 ? big : QStringLiteral("# The other note\n\n") + big);
            qtView.viewport()->repaint();
        }));
    }
    print("QTextEdit::setMarkdown of the 1 MiB note", qtOpening);
    QTextCursor qtMiddle = qtView.textCursor();
    qtMiddle.setPosition(qtView.document()->characterCount() / 2);
    qtView.setTextCursor(qtMiddle);
    qtView.setFocus();
    Figures qtTyping;
    for (int i = 0; i < 40; ++i) {
        qtTyping.ms.append(timed([&] {
            QTest::keyClick(&qtView, i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
            qtView.viewport()->repaint();
        }));
        QTest::qWait(20);
    }
    print("type a key in that QTextEdit (handled, painted)", qtTyping);

    std::printf("\npeak memory: %.0f MiB\n", peakResidentMiB());
    return 0;
}
