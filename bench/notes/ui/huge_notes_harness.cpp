// Opening huge and pathological notes in the real window (run it under an X
// server, Xvfb in practice), timed from inside as a user meets them: for each
// note, from the user's action until the preview has painted its first screen,
// and until the whole note is in the preview and laid out, with the longest
// time the main thread was away from its event loop meanwhile (a stall shows
// as a frozen window and a SIGTERM not acted on). The actions: a click on the
// note's row in the sidebar (the real widget, so reading the file and
// everything the click sets going counts), and the program's start with the
// note as the one it opens (a window built, shown, the folder read); then
// how long the main thread stalls when a small note is opened after it.
// In the same run, QTextDocument::setMarkdown of the same text, which holds
// the main thread for all of it (no layout: Qt's layout of the long runs
// would take minutes; a call is given a minute).
//   bench_notes_huge_notes_harness [--side-by-side] [PROSE_MIB...]     (10 unless given; e.g. 10 50)
// With --side-by-side the notes open with the source editor beside the
// preview, and a note is whole once both have all of it.
//   bench_notes_huge_notes_harness --write DIR [PROSE_MIB...]
// writes the notes into DIR for other editors (huge_notes_with_peers.sh) and exits.
//   bench_notes_huge_notes_harness [--side-by-side] --only TEXT [--only TEXT]... [PROSE_MIB...]
// opens only the notes whose names hold one of the TEXTs (e.g. "lines"), for a profile of one;
// --side-by-side --only prose --only lines gives the figures with the source shown.
//   bench_notes_huge_notes_harness --source [--only TEXT]... [PROSE_MIB...]
// switches each note to the Source layout (Edit) after the click on its row
// and times that. With the source shown, the longest stall while typing a few
// keys into it follows the click.
// It works in a temporary home folder of its own.
#include "bench_notes_window.h"
#include "note_fixture.h"
#include "support/bench_support.h"
#include "support/main_thread_watch.h"

#include "notes/sidebar/notes_sidebar_item_model.h"
#include "notes/ui/markdown_text_view.h"
#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_editor.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/note_view.h"
#include "notes/ui/notes_sidebar.h"
#include "notes/ui/notes_sidebar_list.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/ui/preview_text_layout.h"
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
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <time.h>

using namespace qm;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
constexpr qint64 kGiveUpMilliseconds = 180'000;
constexpr qint64 kQtLimitMilliseconds = 60'000;

// The layout the notes open in: the preview alone, or the source beside it;
// or the Source layout, switched to once a note is open.
bool isSideBySide = false;
bool isSourceLayout = false;

void prepareLayout(SettingsStore& settings) { settings.setValue(NoteView::splitViewKey, isSideBySide); }

// Whether the source editor, when shown, has all of the note.
bool isSourceWhole(NoteView* view)
{
    NoteMarkdownEditor* editor = view->editorContent()->editor();
    return !editor || !editor->textView()->isFilling();
}

struct HugeNote {
    QString name;
    std::function<QString()> make;
};

std::vector<HugeNote> hugeNotes(const QList<int>& proseMebibytes)
{
    std::vector<HugeNote> notes{
        {QStringLiteral("1 MiB of *"), [] { return QStringLiteral("*").repeated(kMiB); }},
        {QStringLiteral("1 MiB of ["), [] { return QStringLiteral("[").repeated(kMiB); }},
        {QStringLiteral("1 MiB of _"), [] { return QStringLiteral("_").repeated(kMiB); }},
        {QStringLiteral("1 MiB of <"), [] { return QStringLiteral("<").repeated(kMiB); }},
        {QStringLiteral("1 MiB of &amp;"), [] { return QStringLiteral("&amp;").repeated(kMiB / 5); }},
        {QStringLiteral("a million 1-char lines"), [] { return QStringLiteral("a\n").repeated(1'000'000); }},
    };
    for (const int mebibytes : proseMebibytes)
        notes.push_back({QStringLiteral("%1 MiB of prose").arg(mebibytes), [mebibytes] { return realisticNote(mebibytes * kMiB); }});
    return notes;
}

QString fileName(const QString& noteName)
{
    QString name = noteName;
    name.replace(QLatin1Char('*'), QStringLiteral("stars")).replace(QLatin1Char('['), QStringLiteral("brackets"));
    name.replace(QLatin1Char('_'), QStringLiteral("underscores")).replace(QLatin1Char('<'), QStringLiteral("angles"));
    name.replace(QStringLiteral("&amp;"), QStringLiteral("entities"));
    return name + QStringLiteral(".md");
}

// The clock a started program reads too.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Notes the moment a preview has painted with text in it: any preview, since
// a start builds its views only once the folder is read.
class FirstPaint : public QObject {
public:
    FirstPaint() { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    void start(qint64 originNs) { m_origin = originNs; m_at.reset(); }
    std::optional<double> milliseconds() const { return m_at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_at || m_isPainting || !m_origin)
            return false;
        auto* view = qobject_cast<PreviewMarkdownTextView*>(watched->parent());
        if (!view || view->viewport() != watched || view->document()->characterCount() <= 1)
            return false;
        // The paint itself counts.
        m_isPainting = true;
        QCoreApplication::sendEvent(watched, event);
        m_isPainting = false;
        m_at = double(monotonicNs() - *m_origin) / 1e6;
        return true;
    }

private:
    std::optional<qint64> m_origin;
    std::optional<double> m_at;
    bool m_isPainting = false;
};

struct Opening {
    std::optional<double> firstScreen;
    std::optional<double> whole;
    double longestStall = 0;
    double longestStallCpu = 0;
};

// Times `act` (which starts the opening and returns at once) until the note
// is whole in the preview, with the main thread watched from the action on;
// the times count from `originNs` (the action's start unless given).
Opening timeOpening(const std::function<NoteView*()>& act, std::optional<qint64> originNs = {})
{
    FirstPaint paint;
    MainThreadWatch watch;
    const qint64 origin = originNs.value_or(monotonicNs());
    watch.start();
    paint.start(origin);
    NoteView* view = act();
    Opening opening;
    while ((monotonicNs() - origin) / 1'000'000 < kGiveUpMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        NoteMarkdownPreview* preview = view ? view->editorContent()->preview() : nullptr;
        // The Source layout has no preview to wait for.
        const bool isPreviewWhole = preview ? paint.milliseconds() && !preview->isRerenderPending()
                && !preview->textView()->textLayout()->isLayingOut()
                                            : view && view->editorContent()->editor();
        if (isPreviewWhole && isSourceWhole(view)) {
            opening.whole = double(monotonicNs() - origin) / 1e6;
            break;
        }
    }
    watch.stop();
    opening.firstScreen = paint.milliseconds();
    opening.longestStall = watch.longestMs();
    opening.longestStallCpu = watch.longestCpuMs();
    return opening;
}

void row(const QString& note, const QString& what, const QString& value)
{
    std::printf("| %-24s | %-66s | %14s |\n", qPrintable(note), qPrintable(what), qPrintable(value));
    std::fflush(stdout);
}

QString ms(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("over %1 s").arg(kGiveUpMilliseconds / 1000);
}

void rows(const QString& note, const QString& action, const Opening& opening, bool isSourceAlone = false)
{
    if (isSourceAlone) {
        row(note, action + QStringLiteral(" to the whole note in the source"), ms(opening.whole));
    } else {
        row(note, action + QStringLiteral(" to the preview's first screen painted"), ms(opening.firstScreen));
        row(note, action + (isSideBySide ? QStringLiteral(" to the whole note in the preview and the source")
                                         : QStringLiteral(" to the whole note in the preview, laid out")),
            ms(opening.whole));
    }
    row(note, QStringLiteral("longest main-thread stall meanwhile (wall / its own CPU)"),
        QString::number(opening.longestStall, 'f', 1) + QStringLiteral(" / ") + QString::number(opening.longestStallCpu, 'f', 1));
}

// The longest main-thread stall from typing a few keys at the end of the
// source's first paragraph until the edits have settled (preview, autosave).
void typeIntoSource(const QString& note, NoteView* view)
{
    NoteMarkdownEditor* editor = view->editorContent()->editor();
    if (!editor)
        return;
    MarkdownTextView* source = editor->textView();
    source->setFocus();
    QTest::keyClick(source, Qt::Key_End);
    MainThreadWatch watch;
    watch.start();
    for (const char key : {'a', 'b', 'c', 'd', 'e'}) {
        QTest::keyClick(source, key);
        QTest::qWait(100);
    }
    QTest::qWait(1500);
    watch.stop();
    row(note, QStringLiteral("typing 5 keys into the source: longest main-thread stall (wall / its own CPU)"),
        QString::number(watch.longestMs(), 'f', 1) + QStringLiteral(" / ") + QString::number(watch.longestCpuMs(), 'f', 1));
}

// The sidebar's row of the note, clicked as a user clicks it.
void clickRow(NoteView* view, const QString& path)
{
    NotesSidebarList* list = view->sidebar()->list();
    const QModelIndex index = view->sidebar()->rows().indexForNote(path);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// The program started on `place`'s notes folder, timed from `spawnedNs`.
int startWith(const QString& place, const QString& noteName, qint64 spawnedNs)
{
    std::unique_ptr<BenchNotesWindow> program;
    const Opening opening = timeOpening([&] {
        program = std::make_unique<BenchNotesWindow>(place + QStringLiteral("/settings.conf"),
                                                     place + QStringLiteral("/Notes"), prepareLayout);
        MainWindow& window = program->app().mainWindow();
        window.resize(1200, 800);
        window.show();
        return window.findChild<NoteView*>();
    }, spawnedNs);
    rows(noteName, QStringLiteral("start"), opening);
    std::fflush(stdout);
    return 0;
}

}

int main(int argc, char** argv)
{
    giveLargeBlocksMemoryOfTheirOwn();
    QTemporaryDir& home = privateHome(QStringLiteral("huge-notes"));
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));

    int first = 1;
    if (argc > 1 && QByteArray(argv[1]) == "--side-by-side") {
        isSideBySide = true;
        first = 2;
    } else if (argc > 1 && QByteArray(argv[1]) == "--source") {
        isSourceLayout = true;
        first = 2;
    }
    if (argc == first + 4 && QByteArray(argv[first]) == "--start")
        return startWith(QString::fromLocal8Bit(argv[first + 1]), QString::fromLocal8Bit(argv[first + 2]),
                         std::atoll(argv[first + 3]));

    QString writeInto;
    QStringList only;
    if (argc > first + 1 && QByteArray(argv[first]) == "--write") {
        writeInto = QString::fromLocal8Bit(argv[first + 1]);
        first += 2;
    }
    while (writeInto.isEmpty() && argc > first + 1 && QByteArray(argv[first]) == "--only") {
        only.append(QString::fromLocal8Bit(argv[first + 1]));
        first += 2;
    }
    QList<int> prose;
    for (int i = first; i < argc; ++i)
        prose.append(std::atoi(argv[i]));
    if (prose.isEmpty())
        prose.append(10);
    std::vector<HugeNote> notes = hugeNotes(prose);
    if (!only.isEmpty())
        std::erase_if(notes, [&](const HugeNote& note) {
            return std::none_of(only.begin(), only.end(), [&](const QString& text) { return note.name.contains(text); });
        });

    if (!writeInto.isEmpty()) {
        QDir().mkpath(writeInto);
        for (const HugeNote& note : notes)
            writeTextFile(writeInto + QLatin1Char('/') + fileName(note.name), note.make());
        return 0;
    }

    std::printf("| %-24s | %-66s | %14s |\n|%s|%s|%s|\n", "note", "step", "ms", QByteArray(26, '-').constData(),
                QByteArray(68, '-').constData(), QByteArray(16, '-').constData());

    // Each note the one note of a folder, so the program opens it when it
    // starts; a program of its own each time, so each start pays what a start
    // pays. A small note first shows what any start costs.
    std::vector<HugeNote> starts{{QStringLiteral("A small note"), [] { return QStringLiteral("# A small note\n"); }}};
    starts.insert(starts.end(), notes.begin(), notes.end());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const QString place = home.filePath(QStringLiteral("start-%1").arg(i));
        QDir().mkpath(place + QStringLiteral("/Notes"));
        writeTextFile(place + QStringLiteral("/Notes/") + fileName(starts[i].name), starts[i].make());
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("--start"), place, starts[i].name, QString::number(monotonicNs())};
        if (isSideBySide)
            arguments.prepend(QStringLiteral("--side-by-side"));
        program.start(QCoreApplication::applicationFilePath(), arguments);
        if (!program.waitForFinished(int(kGiveUpMilliseconds) + 10'000))
            program.kill();
        std::fputs(program.readAllStandardOutput().constData(), stdout);
        QDir(place).removeRecursively();
    }

    const QString folder = home.filePath(QStringLiteral("Notes"));
    QDir().mkpath(folder);
    const QString smallNote = folder + QStringLiteral("/A small note.md");
    writeTextFile(smallNote, QStringLiteral("# A small note\n\nThe window starts on it.\n"));
    for (const HugeNote& note : notes)
        writeTextFile(folder + QLatin1Char('/') + fileName(note.name), note.make());

    BenchNotesWindow program(home.filePath(QStringLiteral("settings.conf")), folder, prepareLayout);
    MainWindow& window = program.app().mainWindow();
    window.resize(1200, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    auto* view = window.findChild<NoteView*>();
    const auto backToSmallNote = [&] {
        // Each huge note is opened from the same state.
        view->openNote(smallNote, false);
        QTest::qWait(200);
    };
    backToSmallNote();

    for (const HugeNote& note : notes) {
        const QString path = folder + QLatin1Char('/') + fileName(note.name);
        rows(note.name, QStringLiteral("click on the sidebar row"), timeOpening([&] {
            clickRow(view, path);
            return view;
        }));
        if (isSourceLayout)
            rows(note.name, QStringLiteral("then Edit"), timeOpening([&] {
                view->toggleEditing(path);
                return view;
            }), true);
        typeIntoSource(note.name, view);
        backToSmallNote();
        rows(note.name, QStringLiteral("NoteView::openNote"), timeOpening([&] {
            view->openNote(path, false);
            return view;
        }));
        // Leaving it lets go of all it held.
        const Opening leaving = timeOpening([&] {
            view->openNote(smallNote, false);
            return view;
        });
        row(note.name, QStringLiteral("then a small note: longest main-thread stall (wall / its own CPU)"),
            QString::number(leaving.longestStall, 'f', 1) + QStringLiteral(" / ")
                + QString::number(leaving.longestStallCpu, 'f', 1));
        backToSmallNote();
    }
    std::printf("\npeak memory: %.0f MiB\n\n", peakResidentMiB());

    // Qt's own, last: a call that does not end in time is left running on its thread.
    for (const HugeNote& note : notes) {
        auto done = std::make_shared<std::promise<double>>();
        std::future<double> took = done->get_future();
        std::thread([text = note.make(), done] {
            QTextDocument qtDocument;
            QElapsedTimer qtClock;
            qtClock.start();
            qtDocument.setMarkdown(text);
            done->set_value(double(qtClock.nsecsElapsed()) / 1e6);
        }).detach();
        const bool ended = took.wait_for(std::chrono::milliseconds(kQtLimitMilliseconds)) == std::future_status::ready;
        row(note.name, QStringLiteral("QTextDocument::setMarkdown, no layout (all of it a stall)"),
            ended ? QString::number(took.get(), 'f', 1) : QStringLiteral("over %1 s").arg(kQtLimitMilliseconds / 1000));
    }
    std::fflush(stdout);
    // Without waiting for a call still running.
    std::_Exit(0);
}
