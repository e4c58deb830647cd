// Rendering and converting long notes, compared with Qt's own Markdown import
// and with md4c's Markdown to HTML (when Debian's libmd4c-html0-dev is
// installed), and inline inputs that must stay linear.
#include "support/bench_support.h"
#include "note_fixture.h"
#include "pathological_markdown.h"

#include "notes/markdown/inline_markdown_parser.h"
#include "notes/markdown/note_markdown_converter.h"
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#ifdef QUILLMERE_HAVE_MD4C
#include "md4c_html.h"
#endif

namespace qm {

namespace {

constexpr qsizetype MiB = 1024 * 1024;

const QString& noteOf(qsizetype bytes)
{
    static std::map<qsizetype, QString> notes;
    auto found = notes.find(bytes);
    if (found == notes.end())
        found = notes.emplace(bytes, realisticNote(bytes)).first;
    return found->second;
}

// Heap in use, large (mapped) blocks included.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void reportSize(benchmark::State& state, const QString& note)
{
    const qsizetype bytes = note.toUtf8().size();
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MiB"] = double(bytes) / MiB;
}

// Times `work` on the note of the benchmark's size and reports the heap the
// result holds while it is alive.
template <typename Work>
void measureWithHeap(benchmark::State& state, Work work)
{
    const QString& note = noteOf(state.range(0) * MiB);
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        const auto result = work(note);
        heap = heapInUse() - before;
        benchmark::DoNotOptimize(result);
    }
    reportSize(state, note);
    state.counters["heapMiB"] = double(heap) / MiB;
}

void BM_Render(benchmark::State& state)
{
    measureWithHeap(state, [](const QString& note) {
        return NoteMarkdownRenderer::renderAttributedString(note, Qt::black);
    });
}

void BM_RenderIntoTextDocument(benchmark::State& state)
{
    measureWithHeap(state, [](const QString& note) {
        auto document = std::make_unique<QTextDocument>();
        document->setUndoRedoEnabled(false);
        NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), *document);
        return document;
    });
}

// Qt's own importer on the same text, for comparison only; the program never uses it.
void BM_QtSetMarkdown(benchmark::State& state)
{
    measureWithHeap(state, [](const QString& note) {
        auto document = std::make_unique<QTextDocument>();
        document->setUndoRedoEnabled(false);
        document->setMarkdown(note);
        return document;
    });
}

void BM_Convert(benchmark::State& state)
{
    const QString& note = noteOf(state.range(0) * MiB);
    const NoteAttributedString rendered = NoteMarkdownRenderer::renderAttributedString(note, Qt::black);
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteMarkdownConverter::markdown(rendered));
    reportSize(state, note);
}

void BM_ReadTextDocumentAndConvert(benchmark::State& state)
{
    const QString& note = noteOf(state.range(0) * MiB);
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteMarkdownConverter::markdown(NoteRichTextDocument::read(document)));
    reportSize(state, note);
}

#ifdef QUILLMERE_HAVE_MD4C
// Processor time of the calling thread, in milliseconds: on a busy machine
// it leaves out the time other programs held the processor.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The value below which `share` of the sorted `values` lie.
double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + std::ptrdiff_t(share * double(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The renderer and md4c's Markdown to HTML on the same note (KiB), both in
// each round, in turns: md4c first in even rounds, the renderer first in odd
// ones, so neither always finds the caches the other warmed. Each starts from
// the note in memory in its own encoding and makes its output afresh. The time
// shown is the renderer's. A busy machine slows a whole round more than one of
// its halves, so the figure is the median of each round's ratio of processor
// times (`timesMd4c`), with its quartiles (`timesMd4cLow`, `timesMd4cHigh`);
// `md4cCpuMs` and `renderCpuMs` are the medians of each one's processor time.
void BM_RenderAgainstMd4c(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const QString note = realisticNote(state.range(0) * 1024);
    const QByteArray utf8 = note.toUtf8();
    std::vector<double> md4cCpu;
    std::vector<double> renderCpu;
    std::vector<double> ratios;
    bool md4cFirst = true;
    for (auto _ : state) {
        double md4cMs = 0;
        long htmlLength = 0;
        const auto runMd4c = [&] {
            char* html = nullptr;
            std::size_t capacity = 0;
            const double start = threadCpuMs();
            htmlLength = md4cHtml(utf8.constData(), std::size_t(utf8.size()), &html, &capacity);
            std::free(html);
            md4cMs = threadCpuMs() - start;
        };
        if (md4cFirst)
            runMd4c();
        const double renderStart = threadCpuMs();
        const auto start = Clock::now();
        std::optional<NoteMarkdownRenderer::Rendering> rendering = NoteMarkdownRenderer::render(note, Qt::black);
        const auto end = Clock::now();
        const double renderMs = threadCpuMs() - renderStart;
        benchmark::DoNotOptimize(rendering);
        rendering.reset();
        if (!md4cFirst)
            runMd4c();
        md4cFirst = !md4cFirst;
        if (htmlLength < 0) {
            state.SkipWithError("md4c failed");
            break;
        }
        md4cCpu.push_back(md4cMs);
        renderCpu.push_back(renderMs);
        ratios.push_back(md4cMs > 0 ? renderMs / md4cMs : 0);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    reportSize(state, note);
    state.counters["md4cCpuMs"] = quantile(md4cCpu, 0.5);
    state.counters["renderCpuMs"] = quantile(renderCpu, 0.5);
    state.counters["timesMd4c"] = quantile(ratios, 0.5);
    state.counters["timesMd4cLow"] = quantile(ratios, 0.25);
    state.counters["timesMd4cHigh"] = quantile(ratios, 0.75);
    state.counters["rounds"] = double(ratios.size());
}
#endif

void BM_InlinePathological(benchmark::State& state)
{
    const auto& [name, make] = pathologicalMarkdown[state.range(0)];
    const QString input = make(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(InlineMarkdownParser::parse(input));
    state.SetLabel(name);
    state.SetComplexityN(state.range(1));
    state.counters["chars"] = double(input.size());
}

void pathologicalArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int i = 0; i < int(std::size(pathologicalMarkdown)); ++i) {
        benchmark->Args({i, 10'000});
        benchmark->Args({i, 100'000});
    }
}

// The whole preview path on a note that is one long paragraph of markers.
void BM_RenderPathologicalParagraph(benchmark::State& state)
{
    const QString note = QStringLiteral("~~a~~ <u>b</u> ").repeated(state.range(0) / 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteMarkdownRenderer::renderAttributedString(note, Qt::black));
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK(BM_Render)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderIntoTextDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSetMarkdown)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextDocumentAndConvert)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
#ifdef QUILLMERE_HAVE_MD4C
// Rounds enough for a median at every size: a 10 MiB round takes about half a second.
BENCHMARK(BM_RenderAgainstMd4c)->Arg(100)->Arg(1024)->Arg(10 * 1024)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_InlinePathological)->Apply(pathologicalArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPathologicalParagraph)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}

using namespace qm;

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
