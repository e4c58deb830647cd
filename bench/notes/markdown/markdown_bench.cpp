// Rendering and converting long notes, compared with Qt's own Markdown import,
// and inline inputs that must stay linear.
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

#include <cstdlib>
#include <map>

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
