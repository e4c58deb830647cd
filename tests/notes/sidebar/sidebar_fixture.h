/*
 * Builds the workspace that the sidebar tests share: files first, then the model loaded from them,
 * then the search over the model, and last the rows over both. Tear-down takes rows and search
 * apart in reverse, because the rows refer to the search.
 */
#pragma once

#include "../workspace/workspace_fixture.h"
#include "notes/sidebar/notes_sidebar_item_model.h"
#include "notes/sidebar/notes_sidebar_search.h"
#include "support/qt_printers.h"

#include <QTest>

#include <memory>

namespace qm {

// A loaded workspace with the sidebar's search and rows over it:
//   Garden.md "tomatoes and basil"      (unsorted)
//   Ideas/River.md "a walk by the water" (Work)
//   Plan.md "meeting notes"              (Work)
class SidebarFixture : public WorkspaceFixture {
protected:
    static inline const QString workId = QStringLiteral("6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e");

    void SetUp() override
    {
        addNote(QStringLiteral("Garden.md"), "tomatoes and basil");
        addNote(QStringLiteral("Ideas/River.md"), "a walk by the water");
        addNote(QStringLiteral("Plan.md"), "meeting notes");
        // Written before the model is loaded, which then finds the heading and both assignments.
        // Garden is not assigned, which makes it unsorted.
        writeOrganizationFile(R"({"headings":[{"id":")" + workId.toUtf8() + R"(","title":"Work"}],
            "noteAssignments":{"Ideas/River.md":")" + workId.toUtf8() + R"(","Plan.md":")" + workId.toUtf8()
                              + R"("},"noteOrder":[]})");
        loadedModel();
        ASSERT_EQ(model->errorMessage(), QString());
        // A short delay lets edits settle well within the five seconds the tests wait.
        model->document().setSettleDelay(std::chrono::milliseconds(20));
        search = std::make_unique<NotesSidebarSearch>(*model);
        rows = std::make_unique<NotesSidebarItemModel>(*model, *search);
    }
    void TearDown() override
    {
        rows.reset();
        search.reset();
    }

    // Waits until no search is waiting or running.
    bool waitUntilIdle() { return QTest::qWaitFor([this] { return !search->isSearching(); }, 5000); }
    // Search results name notes by full path, so the relative names are resolved in the workspace
    // before they are compared.
    QSet<QString> keys(std::initializer_list<const char*> relatives) const
    {
        QSet<QString> set;
        for (const char* relative : relatives)
            set.insert(path(QString::fromUtf8(relative)));
        return set;
    }
    QUuid work() const { return QUuid::fromString(workId); }

    std::unique_ptr<NotesSidebarSearch> search;
    std::unique_ptr<NotesSidebarItemModel> rows;
};

}
