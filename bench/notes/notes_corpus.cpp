/*
 * Fills a temporary folder with generated notes and, when headings are asked for, a JSON file
 * assigning notes to them. The constructor does all the writing and records each path and the
 * total size; models made afterwards open that folder with the corpus's own settings. The search
 * word planted in some notes is also what the query and the ripgrep command look for.
 */
#include "notes_corpus.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <iterator>
#include <random>

namespace qm {

namespace {

// A failed or short write ends the program, so no benchmark runs on a partial corpus.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

}

// The settings path comes from root, which is declared before settings and so exists by now.
NotesCorpus::NotesCorpus(int headings)
    : settings(std::make_unique<SettingsStore>(root.filePath(QStringLiteral("settings.ini"))))
{
    static const char* words[] = {"the", "notes", "garden", "river", "Monday", "meeting", "draft", "chapter",
                                  "quiet", "letters", "window", "morning", "plan", "thought", "coffee", "paper",
                                  "review", "budget", "travel", "recipe", "ideas", "summary", "question", "answer"};
    // The fixed seed gives the same prose on every run; the heading ids below still differ.
    std::mt19937 random(42);
    folder = root.path() + QStringLiteral("/Notes");
    QByteArray assignments;
    QList<QByteArray> ids;
    for (int h = 0; h < headings; ++h)
        ids.append(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    int number = 0;
    for (int f = 0; f < folders; ++f) {
        const QString sub = QStringLiteral("Folder %1").arg(f);
        QDir().mkpath(folder + u'/' + sub);
        for (int n = 0; n < notesPerFolder; ++n, ++number) {
            QByteArray text = "# Note " + QByteArray::number(number) + "\n\n";
            // Whole lines of twelve words are added, so a note passes 2000 bytes by less than one
            // line.
            while (text.size() < 2000) {
                for (int w = 0; w < 12; ++w) {
                    text += words[random() % std::size(words)];
                    text += ' ';
                }
                text += "\n";
            }
            // Picks notes 37, 137 and so on up to 9937, a hundred in all. The spaces keep the word
            // apart even when the middle falls inside another word.
            if (number % 100 == 37)
                text.insert(text.size() / 2, QByteArray(" ") + rareWord + " ");
            const QString relative = sub + QStringLiteral("/Note %1.md").arg(number);
            writeFile(folder + u'/' + relative, text);
            noteURLs.append(folder + u'/' + relative);
            bytes += text.size();
            if (headings > 0 && number % 5 != 0) {
                // Keys are paths relative to the notes folder: with 10 headings, note 37 adds
                // "Folder 1/Note 37.md" with the id of heading 7.
                assignments += (assignments.isEmpty() ? "" : ",") + ('"' + relative.toUtf8() + "\":\"")
                               + ids[number % headings] + '"';
            }
        }
    }
    if (headings == 0)
        return;
    QByteArray organisation = R"({"headings":[)";
    for (int h = 0; h < headings; ++h)
        organisation += (h ? "," : "") + (R"({"id":")" + ids[h] + R"(","title":"Heading )") + QByteArray::number(h)
                        + "\"}";
    organisation += R"(],"noteAssignments":{)" + assignments + R"(},"noteOrder":[]})";
    writeFile(folder + QStringLiteral("/.quillmere.json"), organisation);
}

// Defined here because SettingsStore is only forward declared in the header, and unique_ptr needs
// the full type to delete it.
NotesCorpus::~NotesCorpus() = default;

std::unique_ptr<NotesWorkspaceModel> NotesCorpus::makeModel() const
{
    NotesWorkspaceModel::Options options;
    options.defaultFolder = folder;
    options.observeApplication = false;
    return std::make_unique<NotesWorkspaceModel>(*settings, options);
}

// Lower case, while the notes hold the word capitalised, so only a search that ignores case finds
// it.
QString NotesCorpus::query() { return QString::fromLatin1(rareWord).toLower(); }

QString NotesCorpus::ripgrepCommand() const { return QStringLiteral("rg -i -l %1 '%2'").arg(query(), folder); }

}
