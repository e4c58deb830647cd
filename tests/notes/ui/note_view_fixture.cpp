/*
 * Reads the window's tabs through the toolbar row and works them by title, with mouse clicks sent
 * to each tab's own buttons.
 */
#include "note_view_fixture.h"

#include "notes/ui/note_tab_bar.h"
#include "notes/ui/note_tab_item.h"
#include "notes/ui/note_toolbar_row.h"
#include "notes/workspace/note_paths.h"

namespace qm {

QStringList NoteViewHarness::tabTitles() const
{
    QStringList titles;
    for (const NoteTabItem* item : view->toolbarRow()->tabBar()->items())
        titles.append(item->title());
    return titles;
}

NoteTabItem* NoteViewHarness::tab(const QString& title) const
{
    for (NoteTabItem* item : view->toolbarRow()->tabBar()->items())
        if (item->title() == title)
            return item;
    ADD_FAILURE() << "no tab " << qPrintable(title);
    return nullptr;
}

// The title must belong to an open tab, since the null result of a failed lookup is dereferenced
// here.
void NoteViewHarness::clickTab(const QString& title) { QTest::mouseClick(tab(title)->selectButton(), Qt::LeftButton); }

void NoteViewHarness::closeTab(const QString& title) { QTest::mouseClick(tab(title)->closeButton(), Qt::LeftButton); }

void NoteViewHarness::openThree(const QString& selected)
{
    for (const char* name : {"a.md", "b.md", "c.md"})
        addNote(QString::fromLatin1(name), QByteArray("text of ") + name);
    show();
    view->openNote(path(QStringLiteral("b.md")), false);
    view->openNote(path(QStringLiteral("c.md")), false);
    // With b.md or c.md as `selected` nothing here opens a.md, so its tab has to come from show().
    // Opening `selected` last makes it the current note without adding a fourth tab.
    view->openNote(path(selected), false);
    ASSERT_EQ(tabTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

QString NoteViewHarness::selectedName() const
{
    return model->hasSelectedNote() ? NotePaths::fileName(model->selectedNoteURL()) : QString();
}

}
