#pragma once

#include "notes/ui/note_view.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"
#include "state/find_state.h"
#include "state/theme_manager.h"
#include "state/zoom_state.h"
#include "support/accessible_tree.h"
#include "support/scripted_alerts.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qm {

class NoteTabItem;

// A notes window on a notes folder in a temporary folder, with its own
// settings, scripted alerts and a short autosave delay. Notes are added
// before `show()` loads the folder.
struct NoteViewHarness {
    // Notes of `smallestNoteReadAside` bytes and more are read on a worker.
    explicit NoteViewHarness(qint64 smallestNoteReadAside = NotesWorkspaceModel::Options().smallestNoteReadAside)
    {
        NotesWorkspaceModel::Options options;
        options.smallestNoteReadAside = smallestNoteReadAside;
        options.defaultFolder = folder;
        options.autosaveDelay = std::chrono::milliseconds(30);
        options.observeApplication = false;
        model = std::make_unique<NotesWorkspaceModel>(settings.store(), options);
        view = std::make_unique<NoteView>(*model, theme, findState, zoom, settings.store(), alerts);
        view->resize(1000, 600);
    }

    // Loads the folder and shows the window, as the shell does at start.
    void show()
    {
        model->loadWorkspace();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QString path(const QString& name) const { return folder + u'/' + name; }
    QString addNote(const QString& name, const QByteArray& bytes = "text")
    {
        TestFiles::makeFolder(folder);
        TestFiles::write(path(name), bytes);
        return path(name);
    }

    // The one control with this accessible name that the user can see now.
    template <typename Widget = QAbstractButton>
    Widget* control(const QString& name) const
    {
        Widget* found = nullptr;
        for (Widget* widget : view->findChildren<Widget*>()) {
            if (widget->accessibleName() != name || !widget->isVisibleTo(view.get()))
                continue;
            EXPECT_EQ(found, nullptr) << "two controls named " << qPrintable(name);
            found = widget;
        }
        return found;
    }
    template <typename Widget = QAbstractButton>
    bool shows(const QString& name) const
    {
        for (Widget* widget : view->findChildren<Widget*>())
            if (widget->accessibleName() == name && widget->isVisibleTo(view.get()))
                return true;
        return false;
    }
    // Presses the control as an assistive tool does, through the accessibility tree.
    void click(const QString& name) { ASSERT_TRUE(AccessibleTree::press(view.get(), name)) << qPrintable(name); }

    // A user edit as the editors make it, passed on as the window does.
    void type(const QString& text)
    {
        model->document().applyUserEdit(text, NoteDocument::EditSource::editor);
        model->scheduleAutosave();
    }

    QStringList tabTitles() const;
    NoteTabItem* tab(const QString& title) const;
    void clickTab(const QString& title);
    void closeTab(const QString& title);
    // Notes a, b and c, all three open in tabs, `selected` the open one.
    void openThree(const QString& selected);
    // The open note's file name; empty when none is open.
    QString selectedName() const;
    QString documentID(const QString& name) const { return NoteView::documentID(path(name)); }

    TemporarySettings settings;
    QTemporaryDir temporary;
    const QString folder = temporary.path() + QStringLiteral("/Notes");
    ThemeManager theme{settings.store()};
    FindState findState;
    ZoomState zoom;
    ScriptedAlerts alerts;
    std::unique_ptr<NotesWorkspaceModel> model;
    std::unique_ptr<NoteView> view;
};

class NoteViewFixture : public testing::Test, public NoteViewHarness { };

}
