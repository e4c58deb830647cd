#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qm {

class NotesWorkspaceModel;
class SettingsStore;

// A large notes folder for the notes benchmarks: 10 000 notes of about 2 KB
// of prose in 500 subfolders of 20, every hundredth holding a rare word.
// With headings, four notes in five are spread over them and the rest stay
// unsorted, written to the folder's organisation file.
struct NotesCorpus {
    static constexpr int folders = 500;
    static constexpr int notesPerFolder = 20;
    static constexpr int notes = folders * notesPerFolder;
    static constexpr const char* rareWord = "Quillfinch";

    explicit NotesCorpus(int headings = 0);
    ~NotesCorpus();

    // A workspace model on the folder, not loaded yet, with settings of the corpus's own.
    std::unique_ptr<NotesWorkspaceModel> makeModel() const;
    // The rare word as the search gets it, and ripgrep listing the files that hold it.
    static QString query();
    QString ripgrepCommand() const;

    QTemporaryDir root;
    QString folder;
    QStringList noteURLs;
    qint64 bytes = 0;
    std::unique_ptr<SettingsStore> settings;
};

}
