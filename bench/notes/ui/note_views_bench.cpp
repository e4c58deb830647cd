// The notes' source editor and preview on realistic notes of 100 KiB, 1 MiB
// and 10 MiB: a keystroke in the source alone and beside the preview, 120
// keys typed beside the preview once it is done (the slowest and the growth
// of resident memory) and while it opens (the slowest), the preview's
// re-render after a pause and the autosave of a typed key (with the longest
// time the main thread went without returning to its event loop), a
// checklist tick, and a whole render next to Qt's own Markdown import of the
// same note.
#include "support/bench_support.h"
#include "support/main_thread_watch.h"
#include "note_fixture.h"

#include "notes/document/note_document.h"
#include "notes/document/note_editor_formatting.h"
#include "notes/document/note_search_model.h"
#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/ui/preview_text_layout.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

namespace qm {

namespace {

constexpr qsizetype KiB = 1024;

const QString& noteOf(qsizetype kibibytes)
{
    static std::map<qsizetype, QString> notes;
    auto found = notes.find(kibibytes);
    if (found == notes.end())
        found = notes.emplace(kibibytes, realisticNote(kibibytes * KiB)).first;
    return found->second;
}

// The editor, the preview or both side by side in one window, on one note;
// the source editor holds the whole note unless told not to wait for it.
struct Views {
    Views(const QString& note, bool withEditor, bool withPreview, bool waitForTheSource = true)
    {
        document.replaceText(note);
        auto* row = new QHBoxLayout(&window);
        if (withEditor) {
            editor = std::make_unique<NoteMarkdownEditor>(document, formatting, search, QStringLiteral("/n.md"),
                                                          ThemeColors::light(), 1.0, &window);
            row->addWidget(editor.get());
        }
        if (withPreview) {
            preview = std::make_unique<NoteMarkdownPreview>(document, formatting, search, QStringLiteral("/n.md"),
                                                            withEditor, ThemeColors::light(), 1.0, &window);
            preview->onOpenLink = [](const QUrl&) {};
            row->addWidget(preview.get());
        }
        window.resize(1400, 900);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        QCoreApplication::processEvents();
        // A long note fills in the source while the event loop runs; a key meanwhile fills in the rest first.
        while (waitForTheSource && editor && editor->textView()->isFilling())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    ~Views()
    {
        preview.reset();
        editor.reset();
    }

    // The caret at the end of the paragraph line nearest the middle of the note.
    void caretInTheMiddle()
    {
        MarkdownTextView* view = editor->textView();
        QTextBlock line = view->document()->findBlockByNumber(view->document()->blockCount() / 2);
        while (line.isValid() && !line.text().startsWith(QLatin1String("Today")))
            line = line.next();
        QTextCursor cursor(line);
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
        view->centerCursor();
        view->viewport()->repaint();
    }

    // Whether the preview still renders, writes its view or lays it out.
    bool isPreviewBusy() const
    {
        return preview->isRerenderPending() || preview->textView()->textLayout()->isLayingOut();
    }

    NoteDocument document;
    NoteEditorFormatting formatting;
    NoteSearchModel search;
    QWidget window;
    std::unique_ptr<NoteMarkdownEditor> editor;
    std::unique_ptr<NoteMarkdownPreview> preview;
};

void reportNote(benchmark::State& state)
{
    state.counters["KiB"] = double(state.range(0));
}

// One keystroke: typed and erased in turn so the note keeps its size, then painted.
void typeInto(benchmark::State& state, bool besideThePreview)
{
    Views views(noteOf(state.range(0)), true, besideThePreview);
    views.caretInTheMiddle();
    MarkdownTextView* view = views.editor->textView();
    bool insert = true;
    for (auto _ : state) {
        QTest::keyClick(view, insert ? Qt::Key_A : Qt::Key_Backspace);
        view->viewport()->repaint();
        insert = !insert;
    }
    reportNote(state);
}

void BM_KeystrokeInTheSourceEditor(benchmark::State& state) { typeInto(state, false); }
void BM_KeystrokeBesideThePreview(benchmark::State& state) { typeInto(state, true); }

// Keys typed one after another beside the preview, each painted and its
// events handled, with the event loop running for `pause` before each:
// the slowest key.
void typeKeys(benchmark::State& state, Views& views, std::chrono::milliseconds pause = {})
{
    MarkdownTextView* view = views.editor->textView();
    qint64 slowest = 0;
    for (auto _ : state) {
        if (pause.count() > 0) {
            state.PauseTiming();
            QEventLoop loop;
            QTimer::singleShot(pause, &loop, &QEventLoop::quit);
            loop.exec();
            state.ResumeTiming();
        }
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(view, Qt::Key_A);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        slowest = std::max(slowest, clock.nsecsElapsed());
    }
    state.counters["slowestKeyMs"] = double(slowest) / 1e6;
    reportNote(state);
}

// Typing once the opening is done: the slowest key and how much resident memory grew.
void BM_TypingBesideThePreview(benchmark::State& state)
{
    Views views(noteOf(state.range(0)), true, true);
    views.caretInTheMiddle();
    // Settle what the opening left to do, the preview's layout in the
    // background included, so it is not counted as typing.
    while (views.isPreviewBusy() || views.document.statistics().isUpdating())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double residentBefore = residentMiB();
    typeKeys(state, views);
    state.counters["residentGrowthMiB"] = residentMiB() - residentBefore;
}

// A fast typist (20 keys a second) from the moment the source editor holds
// the whole note, while the preview is still rendered, written into its view
// and laid out in the background: the slowest key, and how many keys came
// while the preview was still laying its text out.
void BM_TypingWhileThePreviewOpens(benchmark::State& state)
{
    Views views(noteOf(state.range(0)), true, true);
    views.caretInTheMiddle();
    int keysWhileLayingOut = 0;
    QObject::connect(&views.document, &NoteDocument::edits,
                     [&] { keysWhileLayingOut += views.preview->textView()->textLayout()->isLayingOut(); });
    typeKeys(state, views, std::chrono::milliseconds(50));
    state.counters["keysWhileLayingOut"] = keysWhileLayingOut;
}

// One key typed as soon as the note is shown, while the source editor fills
// in a long note (a typed character goes into the part shown), painted.
void BM_FirstKeyWhileTheSourceFills(benchmark::State& state)
{
    Views views(noteOf(state.range(0)), true, true, false);
    MarkdownTextView* view = views.editor->textView();
    state.counters["sourceWasFilling"] = view->isFilling();
    for (auto _ : state) {
        QTest::keyClick(view, Qt::Key_A);
        view->viewport()->repaint();
    }
    state.counters["sourceStillFilling"] = view->isFilling();
    reportNote(state);
}

// The autosave of one typed key in a note of the notes folder, from the
// moment the delay ends until the note is written: the longest time the main
// thread was held meanwhile. The word count, which waits for its own pause,
// is put off so that it is not measured here.
void BM_AutosaveOfATypedKey(benchmark::State& state)
{
    QTemporaryDir folder;
    SettingsStore settings(folder.filePath(QStringLiteral("settings.ini")));
    const QString notes = folder.filePath(QStringLiteral("Notes"));
    QDir().mkpath(notes);
    QFile file(notes + QStringLiteral("/note.md"));
    if (!file.open(QIODevice::WriteOnly) || file.write(noteOf(state.range(0)).toUtf8()) < 0) {
        state.SkipWithError("cannot write the note");
        return;
    }
    file.close();
    NotesWorkspaceModel::Options options;
    options.defaultFolder = notes;
    options.autosaveDelay = std::chrono::milliseconds(0);
    options.observeApplication = false;
    NotesWorkspaceModel model(settings, options);
    model.loadWorkspace();
    // A long note is read on a worker: the keys go to it once it is open.
    while (!model.hasSelectedNote() || !model.noteBeingOpened().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    NoteDocument& document = model.document();
    document.statistics().setDelay(std::chrono::hours(1));
    while (document.statistics().isUpdating())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    MainThreadWatch watch;
    qsizetype position = document.text().size() / 2;
    // Autosaves come at least the autosave delay apart, as each waits for a
    // pause in typing: what the last one left running has that long.
    const int pause = int(NotesWorkspaceModel::Options().autosaveDelay.count());
    for (auto _ : state) {
        QTest::qWait(pause);
        // The edit itself is not what is measured here.
        QString edited = document.text();
        edited.insert(position++, QLatin1Char('a'));
        document.applyUserEdit(edited, NoteDocument::EditSource::editor);
        edited.clear();
        model.scheduleAutosave();
        QElapsedTimer clock;
        clock.start();
        watch.start();
        while (model.hasUnsavedChanges())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    if (!model.errorMessage().isEmpty())
        state.SkipWithError(qPrintable(model.errorMessage()));
    state.counters["mainThreadMaxMs"] = watch.longestMs();
    state.counters["mainThreadMaxCpuMs"] = watch.longestCpuMs();
    reportNote(state);
}

// After a keystroke beside the preview and the pause: the time until the
// preview shows it, and the longest the main thread was held meanwhile.
void BM_PreviewRerenderAfterAPause(benchmark::State& state)
{
    Views views(noteOf(state.range(0)), true, true);
    views.caretInTheMiddle();
    views.preview->setRerenderDelay(std::chrono::milliseconds(0));
    MarkdownTextView* view = views.editor->textView();
    bool insert = true;
    bool shown = false;
    QObject::connect(views.preview.get(), &NoteMarkdownPreview::rendered, [&shown] { shown = true; });
    MainThreadWatch watch;
    for (auto _ : state) {
        QTest::keyClick(view, insert ? Qt::Key_A : Qt::Key_Backspace);
        insert = !insert;
        shown = false;
        QElapsedTimer clock;
        clock.start();
        watch.start();
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        views.preview->textView()->viewport()->repaint();
        watch.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["mainThreadMaxMs"] = watch.longestMs();
    state.counters["mainThreadMaxCpuMs"] = watch.longestCpuMs();
    reportNote(state);
}

// A click on a checklist box in the middle of the note, in the preview alone or beside the source.
void tick(benchmark::State& state, bool besideTheSource)
{
    Views views(noteOf(state.range(0)), besideTheSource, true);
    PreviewMarkdownTextView* view = views.preview->textView();
    QTextBlock line = view->document()->findBlockByNumber(view->document()->blockCount() / 2);
    while (line.isValid() && !line.text().startsWith(QChar(0x2610)))
        line = line.next();
    QTextCursor cursor(line);
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    view->viewport()->repaint();
    const QRect box = view->cursorRect(cursor);
    const QPoint point(box.left() + 3, box.center().y());
    int ticks = 0;
    QObject::connect(&views.document, &NoteDocument::edits, [&ticks] { ++ticks; });
    for (auto _ : state) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        view->viewport()->repaint();
    }
    // Every click must have ticked or unticked the box.
    state.counters["ticks"] = ticks;
    reportNote(state);
}

void BM_ChecklistTickInThePreview(benchmark::State& state) { tick(state, false); }
void BM_ChecklistTickBesideTheSource(benchmark::State& state) { tick(state, true); }

// The preview renders the whole note (another note opened), laid out and painted.
void BM_PreviewWholeRender(benchmark::State& state)
{
    Views views(noteOf(state.range(0)), false, true);
    const QString& note = noteOf(state.range(0));
    for (auto _ : state) {
        views.document.replaceText(note);
        views.preview->textView()->document()->documentLayout()->documentSize();
        views.preview->textView()->viewport()->repaint();
    }
    reportNote(state);
}

// Qt's own Markdown import of the same note into a text view, laid out and painted; the program never uses it.
void BM_QtSetMarkdownInATextView(benchmark::State& state)
{
    QTextEdit view;
    view.setReadOnly(true);
    view.setUndoRedoEnabled(false);
    view.resize(700, 900);
    view.show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&view);
    const QString& note = noteOf(state.range(0));
    for (auto _ : state) {
        view.setMarkdown(note);
        view.document()->documentLayout()->documentSize();
        view.viewport()->repaint();
    }
    reportNote(state);
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(100)->Arg(1024)->Arg(10 * 1024)->Unit(benchmark::kMillisecond);
}

}

BENCHMARK(BM_KeystrokeInTheSourceEditor)->Apply(sizes)->MinTime(1);
BENCHMARK(BM_KeystrokeBesideThePreview)->Apply(sizes)->MinTime(1);
BENCHMARK(BM_TypingBesideThePreview)->Apply(sizes)->Iterations(120);
BENCHMARK(BM_TypingWhileThePreviewOpens)->Apply(sizes)->Iterations(120);
BENCHMARK(BM_FirstKeyWhileTheSourceFills)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_AutosaveOfATypedKey)->Apply(sizes)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PreviewRerenderAfterAPause)->Apply(sizes)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ChecklistTickInThePreview)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_ChecklistTickBesideTheSource)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_PreviewWholeRender)->Apply(sizes)->Iterations(2);
BENCHMARK(BM_QtSetMarkdownInATextView)->Apply(sizes)->Iterations(1);

}

using namespace qm;

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
