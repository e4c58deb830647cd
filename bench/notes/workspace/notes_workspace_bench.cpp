// Loading, rescanning and searching a large notes folder: 10 000 notes of
// about 2 KB in 500 subfolders, a word in 1% of them. `find` and ripgrep run
// on the same folder for comparison (they include their process start).
#include "notes/workspace/note_content_index.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace qm {

namespace {

constexpr int kFolders = 500;
constexpr int kNotesPerFolder = 20;
constexpr const char* kRareWord = "Quillfinch";

struct Corpus {
    QTemporaryDir root;
    QString folder;
    QStringList noteURLs;
    qint64 bytes = 0;
};

Corpus* g_corpus = nullptr;
SettingsStore* g_settings = nullptr;

// Prose from a small vocabulary; every hundredth note holds the rare word.
void generate(Corpus& corpus)
{
    static const char* words[] = {"the", "notes", "garden", "river", "Monday", "meeting", "draft", "chapter",
                                  "quiet", "letters", "window", "morning", "plan", "thought", "coffee", "paper",
                                  "review", "budget", "travel", "recipe", "ideas", "summary", "question", "answer"};
    std::mt19937 random(42);
    corpus.folder = corpus.root.path() + QStringLiteral("/Notes");
    int number = 0;
    for (int f = 0; f < kFolders; ++f) {
        const QString sub = corpus.folder + QStringLiteral("/Folder %1").arg(f);
        QDir().mkpath(sub);
        for (int n = 0; n < kNotesPerFolder; ++n, ++number) {
            QByteArray text = "# Note " + QByteArray::number(number) + "\n\n";
            while (text.size() < 2000) {
                for (int w = 0; w < 12; ++w) {
                    text += words[random() % std::size(words)];
                    text += ' ';
                }
                text += "\n";
            }
            if (number % 100 == 37)
                text.insert(text.size() / 2, QByteArray(" ") + kRareWord + " ");
            const QString path = sub + QStringLiteral("/Note %1.md").arg(number);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text);
            corpus.noteURLs.append(path);
            corpus.bytes += text.size();
        }
    }
}

std::unique_ptr<NotesWorkspaceModel> makeModel()
{
    NotesWorkspaceModel::Options options;
    options.defaultFolder = g_corpus->folder;
    options.observeApplication = false;
    return std::make_unique<NotesWorkspaceModel>(*g_settings, options);
}

void BM_FullLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = makeModel();
        model->loadWorkspace();
        if (!model->errorMessage().isEmpty() || model->notes().size() != kFolders)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

void BM_Rescan(benchmark::State& state)
{
    auto model = makeModel();
    model->loadWorkspace();
    for (auto _ : state) {
        if (model->reloadNoteList())
            state.SkipWithError("rescan failed");
    }
}
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond);

void checkMatches(benchmark::State& state, const NoteContentIndex::SearchResult& result)
{
    if (result.matchingPaths.size() != kFolders * kNotesPerFolder / 100)
        state.SkipWithError("wrong number of matches");
}

void BM_SearchCold(benchmark::State& state)
{
    for (auto _ : state) {
        NoteContentIndex index;
        checkMatches(state, index.search(QString::fromLatin1(kRareWord).toLower(), g_corpus->noteURLs));
    }
    state.SetBytesProcessed(state.iterations() * g_corpus->bytes);
}
BENCHMARK(BM_SearchCold)->Unit(benchmark::kMillisecond);

void BM_SearchWarm(benchmark::State& state)
{
    NoteContentIndex index;
    index.search(QStringLiteral("warm-up"), g_corpus->noteURLs);
    for (auto _ : state)
        checkMatches(state, index.search(QString::fromLatin1(kRareWord).toLower(), g_corpus->noteURLs));
    state.SetBytesProcessed(state.iterations() * g_corpus->bytes);
}
BENCHMARK(BM_SearchWarm)->Unit(benchmark::kMillisecond);

void runCommand(benchmark::State& state, const QString& command)
{
    const QByteArray line = command.toLocal8Bit() + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(line.constData()) != 0)
            state.SkipWithError("command failed");
    }
}

void BM_Find(benchmark::State& state)
{
    runCommand(state, QStringLiteral("find '%1' -type f -name '*.md'").arg(g_corpus->folder));
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);

void BM_Ripgrep(benchmark::State& state)
{
    runCommand(state, QStringLiteral("rg -i -l %1 '%2'").arg(QString::fromLatin1(kRareWord).toLower(), g_corpus->folder));
}
BENCHMARK(BM_Ripgrep)->Unit(benchmark::kMillisecond);

}

}

using namespace qm;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Corpus corpus;
    generate(corpus);
    g_corpus = &corpus;
    QTemporaryDir settingsFolder;
    SettingsStore settings(settingsFolder.filePath(QStringLiteral("settings.ini")));
    g_settings = &settings;
    benchmark::AddCustomContext("corpus", QStringLiteral("%1 notes, %2 MB").arg(corpus.noteURLs.size())
                                              .arg(corpus.bytes / 1e6, 0, 'f', 1).toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
