// Opening huge and pathological notes in the real window (run it under an X
// server, Xvfb in practice), timed from inside as a user meets them: for each
// note, from the sidebar's click (NoteView::openNote) until the preview has
// painted its first screen, and until the whole note is in the preview and
// laid out, with the longest time the main thread was away from its event
// loop meanwhile (a stall shows as a frozen window and a SIGTERM not acted on).
// In the same run, QTextDocument::setMarkdown of the same text, which holds
// the main thread for all of it (no layout: Qt's layout of the long runs
// would take minutes; a call is given a minute).
//   bench_notes_huge_notes_harness [PROSE_MIB...]     (10 unless given; e.g. 10 50)
//   bench_notes_huge_notes_harness --write DIR [PROSE_MIB...]
// writes the notes into DIR for other editors (huge_notes_with_peers.sh) and exits.
// It works in a temporary home folder of its own.
#include "bench_notes_window.h"
#include "note_fixture.h"
#include "support/bench_support.h"
#include "support/main_thread_watch.h"

#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_markdown_preview.h"
#include "notes/ui/note_view.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "notes/ui/preview_text_layout.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "shell/quillmere_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using namespace qm;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
constexpr qint64 kGiveUpMilliseconds = 180'000;
constexpr qint64 kQtLimitMilliseconds = 60'000;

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

// Notes the moment the preview has painted with text in it.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* viewport, QTextDocument* document)
        : m_document(document)
    {
        viewport->installEventFilter(this);
    }
    void start() { m_clock.start(); m_at.reset(); }
    std::optional<double> milliseconds() const { return m_at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_at || !m_clock.isValid() || m_document->characterCount() <= 1)
            return false;
        // The paint itself counts.
        static_cast<QWidget*>(watched)->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        watched->installEventFilter(this);
        m_at = double(m_clock.nsecsElapsed()) / 1e6;
        return true;
    }

private:
    QTextDocument* m_document;
    QElapsedTimer m_clock;
    std::optional<double> m_at;
};

void row(const QString& note, const QString& what, const QString& value)
{
    std::printf("| %-24s | %-52s | %12s |\n", qPrintable(note), qPrintable(what), qPrintable(value));
    std::fflush(stdout);
}

QString ms(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 1) : QStringLiteral("over %1 s").arg(kGiveUpMilliseconds / 1000);
}

}

int main(int argc, char** argv)
{
    QTemporaryDir& home = privateHome(QStringLiteral("huge-notes"));
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));

    int first = 1;
    QString writeInto;
    if (argc > 2 && QByteArray(argv[1]) == "--write") {
        writeInto = QString::fromLocal8Bit(argv[2]);
        first = 3;
    }
    QList<int> prose;
    for (int i = first; i < argc; ++i)
        prose.append(std::atoi(argv[i]));
    if (prose.isEmpty())
        prose.append(10);
    const std::vector<HugeNote> notes = hugeNotes(prose);

    if (!writeInto.isEmpty()) {
        QDir().mkpath(writeInto);
        for (const HugeNote& note : notes)
            writeTextFile(writeInto + QLatin1Char('/') + fileName(note.name), note.make());
        return 0;
    }

    const QString folder = home.filePath(QStringLiteral("Notes"));
    QDir().mkpath(folder);
    writeTextFile(folder + QStringLiteral("/A small note.md"), QStringLiteral("# A small note\n\nThe window starts on it.\n"));
    for (const HugeNote& note : notes)
        writeTextFile(folder + QLatin1Char('/') + fileName(note.name), note.make());

    BenchNotesWindow program(home.filePath(QStringLiteral("settings.conf")), folder);
    MainWindow& window = program.app().mainWindow();
    window.resize(1200, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    auto* view = window.findChild<NoteView*>();
    view->openNote(folder + QStringLiteral("/A small note.md"), false);
    QTest::qWait(200);

    std::printf("| %-24s | %-52s | %12s |\n|%s|%s|%s|\n", "note", "step", "ms", QByteArray(26, '-').constData(),
                QByteArray(54, '-').constData(), QByteArray(14, '-').constData());
    for (const HugeNote& note : notes) {
        NoteMarkdownPreview* preview = view->editorContent()->preview();
        PreviewMarkdownTextView* textView = preview->textView();
        FirstPaint paint(textView->viewport(), textView->document());
        MainThreadWatch watch;
        QElapsedTimer clock;
        watch.start();
        paint.start();
        clock.start();
        view->openNote(folder + QLatin1Char('/') + fileName(note.name), false);
        std::optional<double> whole;
        while (clock.elapsed() < kGiveUpMilliseconds) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (!preview->isRerenderPending() && !textView->textLayout()->isLayingOut() && paint.milliseconds()) {
                whole = double(clock.nsecsElapsed()) / 1e6;
                break;
            }
        }
        watch.stop();
        row(note.name, QStringLiteral("click to the preview's first screen painted"), ms(paint.milliseconds()));
        row(note.name, QStringLiteral("click to the whole note in the preview, laid out"), ms(whole));
        row(note.name, QStringLiteral("longest main-thread stall meanwhile"), QString::number(watch.longestMs(), 'f', 1));

        // Back to the small note, so each huge one is opened from the same state.
        view->openNote(folder + QStringLiteral("/A small note.md"), false);
        QTest::qWait(100);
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
