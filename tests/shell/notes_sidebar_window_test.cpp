// The notes sidebar in the real main window, reached through the
// accessibility tree by the names a user's assistive tool would read.
#include "test_app.h"

#include "notes/sidebar/notes_sidebar_search.h"
#include "notes/ui/note_view.h"
#include "notes/ui/notes_sidebar.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/bookmark.h"
#include "text_editor/model/tab_manager.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>

namespace qm {

namespace {

constexpr const char* kWork = "6f0c4c2a-9b1e-4f1a-8d3c-2b5e7a9c1d0e";

// The application showing the notes pane on a folder with `count` notes in
// folders of twenty, "Note 7" holding the word "heron", and the heading
// "Work" holding Note 0.
struct SidebarApp : TestApp {
    explicit SidebarApp(int count)
    {
        notes = folder.filePath(QStringLiteral("Notes"));
        for (int i = 0; i < count; ++i) {
            const QString sub = notes + QStringLiteral("/Folder %1").arg(i / 20);
            TestFiles::makeFolder(sub);
            TestFiles::writeIn(sub, QStringLiteral("Note %1.md").arg(i), i == 7 ? "a heron at dawn" : "plain text");
        }
        TestFiles::write(notes + QStringLiteral("/.quillmere.json"),
                         QByteArray(R"({"headings":[{"id":")") + kWork + R"(","title":"Work"}],"noteAssignments":)"
                             + R"({"Folder 0/Note 0.md":")" + kWork + R"("},"noteOrder":[]})");
        settings.store().setValue(NotesWorkspaceModel::folderBookmarkKey, Bookmark::create(notes));
        settings.store().setValue(QStringLiteral("showsNotesView"), true);
        app.mainWindow().resize(1000, 700);
        showWindow();
    }

    // The first visible element of the sidebar's accessibility tree named `name`; null when there is none.
    QAccessibleInterface* element(const QString& name)
    {
        return find(QAccessible::queryAccessibleInterface(sidebar()), name, false);
    }
    // The first element of the window named `name` that is a widget (not a row of a list).
    QWidget* widget(const QString& name)
    {
        QAccessibleInterface* found = find(QAccessible::queryAccessibleInterface(&app.mainWindow()), name, true);
        return found ? static_cast<QWidget*>(found->object()) : nullptr;
    }
    static QAccessibleInterface* find(QAccessibleInterface* node, const QString& name, bool widgetOnly)
    {
        if (!node || node->state().invisible)
            return nullptr;
        const bool isWidget = node->object() && node->object()->isWidgetType();
        if (node->text(QAccessible::Name) == name && (isWidget || !widgetOnly))
            return node;
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface* found = find(node->child(i), name, widgetOnly))
                return found;
        }
        return nullptr;
    }
    NotesSidebar* sidebar() { return app.mainWindow().findChild<NoteView*>()->sidebar(); }
    QString note(int number) const
    {
        return notes + QStringLiteral("/Folder %1/Note %2.md").arg(number / 20).arg(number);
    }

    QString notes;
};

// A drag of files from outside the program and its drop, as the system delivers them.
bool dropFiles(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}

TEST(NotesSidebarWindow, ANoteDroppedOnAHeadingMovesUnderItAndOpensNoTab)
{
    SidebarApp app(40);
    NotesWorkspaceModel& model = app.app.notesWorkspace();
    // The row and the header over it share the heading's name; the header takes the drop.
    QWidget* work = app.widget(QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    const int tabs = app.app.tabManager().tabs().size();

    ASSERT_TRUE(dropFiles(work, {QUrl::fromLocalFile(app.note(25))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.noteAssignments().contains(app.note(25)); }));
    EXPECT_EQ(model.noteAssignments().value(app.note(25)), QUuid::fromString(QString::fromLatin1(kWork)));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.app.tabManager().tabs().size(), tabs) << "the drop ended on the header";

    // Back to "Unsorted" the same way.
    QWidget* unsorted = app.widget(QStringLiteral("Unsorted"));
    ASSERT_NE(unsorted, nullptr);
    ASSERT_TRUE(dropFiles(unsorted, {QUrl::fromLocalFile(app.note(25))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.noteAssignments().contains(app.note(25)); }));
    EXPECT_EQ(app.app.tabManager().tabs().size(), tabs);

    // The heading's button hides its notes.
    ASSERT_NE(app.element(QStringLiteral("Note 0")), nullptr);
    auto* hide = qobject_cast<QToolButton*>(app.widget(QStringLiteral("Hide notes")));
    ASSERT_NE(hide, nullptr);
    hide->click();
    EXPECT_EQ(app.element(QStringLiteral("Note 0")), nullptr);
    EXPECT_NE(app.widget(QStringLiteral("Show notes")), nullptr);
}

TEST(NotesSidebarWindow, TheSearchNarrowsThousandsOfNotes)
{
    SidebarApp app(3000);
    auto* searchButton = qobject_cast<QToolButton*>(app.widget(QStringLiteral("Search Notes")));
    ASSERT_NE(searchButton, nullptr);
    searchButton->click();
    auto* field = qobject_cast<QLineEdit*>(app.widget(QStringLiteral("Search notes")));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(app.widget(QStringLiteral("Close Search")), nullptr);

    QTest::keyClicks(field, QStringLiteral("note 299"));
    // Names narrow at once: Note 299 and Notes 2990 to 2999.
    ASSERT_NE(app.element(QStringLiteral("Folder 149")), nullptr);
    EXPECT_EQ(app.element(QStringLiteral("Folder 0")), nullptr);

    field->clear();
    QTest::keyClicks(field, QStringLiteral("HERON"));
    EXPECT_EQ(app.element(QStringLiteral("Folder 0")), nullptr) << "no name holds it";
    // Its text does: the content search finds it after the pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.element(QStringLiteral("Folder 0")) != nullptr; }, 10000));
    EXPECT_FALSE(app.sidebar()->search().isSearching());
    EXPECT_EQ(app.sidebar()->search().searchResults()->notePaths, QSet<QString>{app.note(7)});
}

}
