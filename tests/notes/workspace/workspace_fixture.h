#pragma once

#include "notes/workspace/notes_workspace_model.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"
#include "workspace_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm {

// A workspace model on a notes folder inside a temporary folder, with its own
// settings and a short autosave delay.
class WorkspaceFixture : public testing::Test {
protected:
    TemporarySettings settings;
    QTemporaryDir temporary;
    const QString folder = temporary.path() + QStringLiteral("/Notes");
    // The user database's home folder as the model sees it.
    std::optional<QString> home = temporary.path();
    std::unique_ptr<NotesWorkspaceModel> model;
    // Runs on the saving thread before each autosave writes.
    std::function<void()> beforeAutosaveWrite;
    qint64 smallestNoteReadAside = NotesWorkspaceModel::Options().smallestNoteReadAside;

    NotesWorkspaceModel& makeModel()
    {
        NotesWorkspaceModel::Options options;
        options.defaultFolder = folder;
        options.autosaveDelay = std::chrono::milliseconds(30);
        options.observeApplication = false;
        options.userHomeFolder = [this] { return home; };
        options.beforeAutosaveWrite = beforeAutosaveWrite;
        options.smallestNoteReadAside = smallestNoteReadAside;
        model = std::make_unique<NotesWorkspaceModel>(settings.store(), options);
        return *model;
    }
    NotesWorkspaceModel& loadedModel()
    {
        makeModel();
        model->loadWorkspace();
        return *model;
    }

    QString path(const QString& relative) const { return folder + u'/' + relative; }
    void addNote(const QString& relative, const QByteArray& bytes = "text")
    {
        const QString file = path(relative);
        TestFiles::makeFolder(file.left(file.lastIndexOf(u'/')));
        TestFiles::write(file, bytes);
    }
    QByteArray organizationFile() const { return TestFiles::read(path(QStringLiteral(".quillmere.json"))); }
    void writeOrganizationFile(const QByteArray& json)
    {
        TestFiles::makeFolder(folder);
        TestFiles::write(path(QStringLiteral(".quillmere.json")), json);
    }
    // A user edit as the source editor makes it, followed by the notes window's call.
    void type(const QString& text)
    {
        model->document().applyUserEdit(text, NoteDocument::EditSource::editor);
        model->scheduleAutosave();
    }
    bool waitForAutosave();

    // The organisation in memory and the order the tree shows its notes in.
    struct OrganizationState {
        QList<NoteHeading> headings;
        NoteOrdering::Assignments assignments;
        QStringList order;
        QStringList tree;
        bool operator==(const OrganizationState&) const = default;
    };
    OrganizationState organizationState() const
    {
        return {model->headings(), model->noteAssignments(), model->noteOrder(), flattenNoteURLs(model->notes())};
    }
};

}
