/*
 * Puts a sidebar on screen over a real notes folder and keeps a record of what it asks for.
 * SetUp() writes five notes and an organization file, loads the model from them and then shows the
 * sidebar, so a test starts from the same rows. The sidebar's callbacks append to plain lists, and
 * only the one for opening a note passes the request on to the model. The helpers lead from a
 * note's relative path to its row, from the row to a point in the list and from there to a mouse
 * or menu event.
 */
#pragma once

#include "../workspace/workspace_fixture.h"
#include "notes/sidebar/notes_sidebar_item_model.h"
#include "notes/sidebar/notes_sidebar_search.h"
#include "notes/ui/notes_sidebar.h"
#include "notes/ui/notes_sidebar_list.h"
#include "state/theme_manager.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>

namespace qm {

// The sidebar shown over a loaded workspace, recording what it asks of the
// notes window:
//   Unsorted: Garden ("tomatoes and basil"), Ideas/Seeds
//   Work:     Ideas/River ("a walk by the water"), Plan, Report
//   "A & <b>B</b>": no notes
class NotesSidebarFixture : public WorkspaceFixture {
protected:
    // The ids are fixed text so that the organization file and the lookups through work() and
    // other() name the same headings.
    static inline const QString workId = QStringLiteral("6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e");
    static inline const QString otherId = QStringLiteral("0b9a8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d");

    void SetUp() override
    {
        addNote(QStringLiteral("Garden.md"), "tomatoes and basil");
        addNote(QStringLiteral("Ideas/Seeds.md"), "sow in spring");
        addNote(QStringLiteral("Ideas/River.md"), "a walk by the water");
        addNote(QStringLiteral("Plan.md"), "meeting notes");
        addNote(QStringLiteral("Report.md"), "numbers");
        const QByteArray work = workId.toUtf8();
        // The ids are spliced between raw string pieces. Garden and Ideas/Seeds are left out of
        // the assignments, which is what makes them unsorted, while the order lists all five
        // notes. Both headings have an Ideas folder or none depending only on these assignments,
        // not on the folders on disk.
        writeOrganizationFile(R"({"headings":[{"id":")" + work + R"(","title":"Work"},{"id":")" + otherId.toUtf8()
                              + R"(","title":"A & <b>B</b>"}],"noteAssignments":{"Ideas/River.md":")" + work
                              + R"(","Plan.md":")" + work + R"(","Report.md":")" + work
                              + R"("},"noteOrder":["Garden.md","Ideas/Seeds.md","Ideas/River.md","Plan.md","Report.md"]})");
        loadedModel();
        // A message here means that the files above were not taken as written, and the row
        // comparisons in the tests would mislead.
        ASSERT_EQ(model->errorMessage(), QString());
        theme = std::make_unique<ThemeManager>(settings.store());
        makeSidebar();
    }
    void TearDown() override
    {
        // The sidebar was built on the theme manager, so it has to go first.
        sidebar.reset();
        theme.reset();
    }

    void makeSidebar()
    {
        sidebar = std::make_unique<NotesSidebar>(*theme, *model);
        sidebar->onOpenNote = [this](const QString& path) {
            // The request is recorded before `opensNotes` is looked at, so a refused one shows up
            // in `opened` too.
            opened.append(path);
            if (opensNotes)
                model->openNote(path);
        };
        sidebar->onFocusEditor = [this](const QString& path) { focused.append(path); };
        sidebar->onRenameNote = [this](const QString& path) { renamed.append(path); };
        sidebar->onDeleteNote = [this](const QString& path) { deleted.append(path); };
        sidebar->onNewHeading = [this] { ++newHeadings; };
        sidebar->onRenameHeading = [this](const NoteHeading& heading) { renamedHeadings.append(heading.title); };
        sidebar->resize(260, 600);
        sidebar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    }

    QUuid work() const { return QUuid::fromString(workId); }
    QUuid other() const { return QUuid::fromString(otherId); }
    NotesSidebarList* list() const { return sidebar->list(); }
    QModelIndex row(const QString& relative) const { return sidebar->rows().indexForNote(path(relative)); }
    // The row must be laid out: a note inside a closed folder has an empty rectangle, and a click
    // aimed at its center would miss.
    QPoint centre(const QModelIndex& index) const { return list()->visualRect(index).center(); }
    void click(const QModelIndex& index) { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centre(index)); }

    // Right-clicks the row and returns the menu it opened, or null.
    QMenu* rightClick(const QModelIndex& index) { return rightClick(list()->viewport(), centre(index)); }
    QMenu* rightClick(QWidget* widget, const QPoint& position)
    {
        // Only the context menu event is sent, without a mouse press. The menu must open without
        // blocking for this call to return while it is up. Callers close it afterwards, or the
        // next lookup of the active popup could find the old menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, widget->mapToGlobal(position));
        QApplication::sendEvent(widget, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // The texts of a menu's entries, "-" for a divider, "[x] " before a checked one.
    static QStringList entries(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                texts.append(QStringLiteral("-"));
            else
                texts.append((action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text());
        }
        return texts;
    }
    static QAction* entry(const QMenu* menu, const QString& text)
    {
        // Compares the raw text, in which an ampersand meant to be seen is doubled. A missing
        // entry records a failure and returns null, which callers do not check.
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    std::unique_ptr<ThemeManager> theme;
    std::unique_ptr<NotesSidebar> sidebar;
    // Set to false to play a window that cannot open the note: the request is recorded and the
    // model stays as it was.
    bool opensNotes = true;
    QStringList opened;
    QStringList focused;
    QStringList renamed;
    QStringList deleted;
    QStringList renamedHeadings;
    int newHeadings = 0;
};

}
