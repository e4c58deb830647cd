// The real application with one file opened at start, for measuring the
// time to the first painted text and the memory it takes:
//   bench_text_editor_open_harness FILE [--caret-in-the-middle]
// The option puts the caret in the middle of the text (the middle line, or
// the middle of one long line) and scrolls it to the middle of the view,
// ready for screen_probe to type there.
// It prints how long opening and painting the file took inside the process,
// and, for a text shown a screen first, how long until it was whole and
// editable; screen_probe measures the first paint from outside, for any editor.
// It runs in a home of its own: no session or setting of the user's is read or written.
#include "support/bench_support.h"

#include "platform/memory_allocator.h"
#include "platform/message_box_alerts.h"
#include "platform/dialog_file_panels.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"
#include "text_editor/model/tab_manager.h"
#include "text_editor/ui/highlighted_syntax_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace qm;

int main(int argc, char** argv)
{
    giveLargeBlocksMemoryOfTheirOwn();
    QElapsedTimer sinceStart;
    sinceStart.start();
    privateHome(QStringLiteral("open-harness"));
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_text_editor_open_harness FILE [--caret-in-the-middle]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool caretInTheMiddle = argc > 2 && QByteArray(argv[2]) == "--caret-in-the-middle";
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    DialogFilePanels panels;
    MessageBoxAlerts alerts;
    QuillmereApp app(SettingsStore::standard(), panels, alerts);
    app.mainWindow().show();

    QElapsedTimer opening;
    auto printPeak = [&](const char* what) {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s: %lld ms (%lld ms since start), peak memory so far: %.0f MiB\n", what, opening.elapsed(),
                    sinceStart.elapsed(), usage.ru_maxrss / 1024.0);
        std::fflush(stdout);
    };
    // The caret goes in the middle of the whole text, once the view holds it.
    auto whenEditable = [&](HighlightedSyntaxEditor* editor) {
        printPeak("editable");
        if (!caretInTheMiddle)
            return;
        QTextDocument* document = editor->document();
        QTextCursor cursor(document->findBlockByNumber(document->blockCount() / 2));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor,
                            std::min(cursor.block().length() - 1, cursor.block().length() / 2));
        editor->setTextCursor(cursor);
        editor->centerCursor();
        editor->setFocus();
    };
    QTimer::singleShot(0, [&] {
        opening.start();
        app.tabManager().openFile(path);
        auto* editor = app.mainWindow().findChild<HighlightedSyntaxEditor*>();
        editor->viewport()->repaint();
        printPeak("open and first paint");
        if (editor->isFilling())
            QObject::connect(editor, &HighlightedSyntaxEditor::fillFinished, editor, [&, editor] { whenEditable(editor); });
        else
            whenEditable(editor);
    });
    return QApplication::exec();
}
