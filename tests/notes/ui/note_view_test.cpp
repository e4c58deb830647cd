// The notes window's content: which controls exist in which state, the
// derived separator color and font scale, and the stored settings read live.
#include "note_view_fixture.h"

#include "notes/ui/note_empty_state.h"
#include "notes/ui/note_formatting_toolbar.h"
#include "notes/ui/note_search.h"
#include "notes/ui/note_status_bar.h"
#include "notes/ui/note_tab_bar.h"
#include "notes/ui/note_tab_item.h"
#include "notes/ui/note_toolbar_row.h"
#include "notes/ui/notes_sidebar.h"
#include "state/notes_font_size.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include <cmath>

namespace qm {

// The scale is the product of two ratios, zoom over 12 and notes size over 14. Only the notes size
// is clamped, to 10 through 28.
TEST(NoteViewValues, FontScaleClampsTheNotesSizeAndFollowsTheZoom)
{
    struct Case {
        double zoom;
        double notesSize;
        double scale;
    };
    // Size 8 is raised to 10 and gives 10/14, and 40 is lowered to 28 and gives 2. For zoom 8 and
    // size 21 the ratios 8/12 and 21/14 cancel out to 1. A size that is not finite counts as 14
    // rather than being clamped, or infinity would give 2.
    const Case cases[] = {
        {12, 14, 1.0},       {12, 10, 10.0 / 14.0}, {12, 8, 10.0 / 14.0}, {12, 40, 2.0},
        {12, 28, 2.0},       {24, 14, 2.0},         {8, 21, 1.0},
        {12, std::nan(""), 1.0}, {12, HUGE_VAL, 1.0}, // what only an outside edit can store
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", notes " << c.notesSize);
        EXPECT_DOUBLE_EQ(NoteView::fontScale(c.zoom, c.notesSize), c.scale);
    }
}

TEST(NoteViewValues, TheSeparatorIsBlackOrWhiteAtSixteenPercent)
{
    EXPECT_EQ(NoteView::separatorColor(ThemeManager::Theme::light), QColor::fromRgbF(0, 0, 0, 0.16f));
    EXPECT_EQ(NoteView::separatorColor(ThemeManager::Theme::dark), QColor::fromRgbF(1, 1, 1, 0.16f));
}

using NoteViewLayout = NoteViewFixture;

namespace {

// Whether the widget sits inside a scrolled area, which clips it itself.
bool isScrolledContent(const QWidget* widget, const QWidget* window)
{
    // A scroll area's content is a descendant of its viewport, and the viewport is a child of the
    // area, so each ancestor is tested for being such a viewport. The viewport itself and the
    // scroll bars do not match and are still checked by the caller.
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
            area && area->viewport() == ancestor)
            return true;
    }
    return false;
}

// The narrowest the control may be and still show all of itself: a label its
// text (unless it shortens it itself), a button its icon and text.
int smallestWidth(const QWidget* widget)
{
    // The order decides: a minimum width set on the widget wins even under an ignored size policy.
    // Without one, an ignored policy means that the layout may shrink the widget to nothing, so no
    // width is demanded.
    if (widget->minimumWidth() > 0)
        return widget->minimumWidth();
    if (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return 0;
    return qobject_cast<const QAbstractButton*>(widget) ? widget->sizeHint().width() : widget->minimumSizeHint().width();
}

}

TEST_F(NoteViewLayout, ANarrowWindowDrawsNothingOutsideItselfAndSqueezesNoControl)
{
    addNote(QStringLiteral("first note with a long name.md"));
    addNote(QStringLiteral("second note with a long name.md"));
    show();
    // With a note open its buttons and its tab show.
    view->openNote(path(QStringLiteral("second note with a long name.md")), false);
    // The second pass builds on the first: the click turns the side by side view on for the same
    // window, which is already at its smallest. The new minimum has to push it wider where needed.
    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "side by side" : "source or preview");
        if (sideBySide)
            click(QStringLiteral("Side-by-Side Preview"));
        // The smallest the window may become, once it has laid itself out.
        QCoreApplication::processEvents();
        view->resize(400, 300);
        // The resize before this one would stop at 400 by 300 if the window allowed less. Going on
        // to the minimum itself brings a width below 400 to light, which the next check reports.
        view->resize(view->minimumSize());
        QCoreApplication::processEvents();
        EXPECT_GE(view->width(), 400);
        // The row of tabs keeps room for one whole tab, the open note's.
        const NoteTabBar* tabs = view->toolbarRow()->tabBar();
        ASSERT_FALSE(tabs->items().isEmpty());
        EXPECT_GE(tabs->strip()->viewport()->width(), NoteTabItem::tabWidth);
        for (QWidget* widget : view->findChildren<QWidget*>()) {
            // Hidden widgets have no meaningful place, and a widget that is a window of its own is
            // not laid out inside this one. Visibility is asked relative to the view, so a hidden
            // parent hides its children too.
            if (!widget->isVisibleTo(view.get()) || widget->isWindow() || isScrolledContent(widget, view.get()))
                continue;
            SCOPED_TRACE(testing::Message() << widget->metaObject()->className() << " "
                                            << widget->accessibleName().toStdString());
            // Positions are relative to the parent, so they are mapped to the window before
            // comparing. In a window 400 wide, a button 30 wide at x 380 would reach column 409
            // and be reported.
            const QRect placed(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
            EXPECT_TRUE(view->rect().contains(placed)) << "drawn outside the window";
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_GE(widget->width(), smallestWidth(widget)) << "squeezed";
            }
        }
    }
}

TEST_F(NoteViewLayout, WithoutANoteTheRowHoldsOnlyTheTabsNewNoteAndTheTwoSwitches)
{
    // No note is added, so the harness has not created the notes folder either when show() loads
    // it.
    show();
    EXPECT_TRUE(shows(QStringLiteral("New Note")));
    EXPECT_TRUE(shows(QStringLiteral("Hide Sidebar")));
    EXPECT_TRUE(shows(QStringLiteral("Side-by-Side Preview")));
    EXPECT_FALSE(shows(QStringLiteral("Rename Note")));
    EXPECT_FALSE(shows(QStringLiteral("Edit")));
    EXPECT_FALSE(view->formattingToolbar()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_EQ(view->emptyState()->messageLabel()->text(), QStringLiteral("No notes yet"));
    EXPECT_EQ(view->emptyState()->accessibleName(), QStringLiteral("No notes yet"));
    EXPECT_EQ(view->toolbarRow()->height(), 44);
}

TEST_F(NoteViewLayout, WithNotesButNoneOpenTheEmptyStateInvitesToSelect)
{
    addNote(QStringLiteral("a.md"));
    show();
    // Loading selects a note by itself, so the selection has to be cleared to reach the state with
    // notes but none open.
    model->clearSelection();
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_EQ(view->emptyState()->messageLabel()->text(), QStringLiteral("Select a note or create a new one"));
}

TEST_F(NoteViewLayout, TheFormattingToolbarWorksOnlyWhereTheSourceEditorShows)
{
    addNote(QStringLiteral("a.md"));
    show();
    ASSERT_TRUE(model->hasSelectedNote());
    EXPECT_TRUE(shows(QStringLiteral("Rename Note")));
    EXPECT_TRUE(view->formattingToolbar()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->formattingToolbar()->isEnabled()) << "the preview alone";
    EXPECT_EQ(view->formattingToolbar()->documentID(), documentID(QStringLiteral("a.md")));
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view.get()));

    click(QStringLiteral("Edit"));
    EXPECT_TRUE(view->isEditing());
    EXPECT_TRUE(shows(QStringLiteral("Preview")));
    EXPECT_TRUE(view->formattingToolbar()->isEnabled());

    // Editing is switched off again before the side by side view comes on. Otherwise the enabled
    // formatting toolbar below could be owed to Edit and would prove nothing about the split view.
    click(QStringLiteral("Preview"));
    click(QStringLiteral("Side-by-Side Preview"));
    EXPECT_TRUE(view->isSplitView());
    EXPECT_FALSE(view->isEditing());
    EXPECT_TRUE(view->formattingToolbar()->isEnabled()) << "side by side, whatever Edit says";
    EXPECT_FALSE(shows(QStringLiteral("Edit")));
    EXPECT_FALSE(shows(QStringLiteral("Preview")));
    EXPECT_TRUE(view->toolbarRow()->editButtonSpace()->isVisibleTo(view.get()));
    // The button keeps its accessible name in both states and only its tool tip, description and
    // check mark change. That is why it can be found by the same name here and below, and why the
    // pointer stays in use after the toggle.
    QToolButton* split = control<QToolButton>(QStringLiteral("Side-by-Side Preview"));
    EXPECT_EQ(split->toolTip(), QStringLiteral("Hide Side-by-Side Preview"));
    EXPECT_EQ(split->accessibleDescription(), QStringLiteral("On"));
    EXPECT_TRUE(split->isChecked());
    EXPECT_EQ(settings.store().value(NoteView::splitViewKey).toBool(), true) << "kept across launches";

    // An assistive tool may toggle it rather than press it.
    QAccessibleInterface* element = AccessibleTree::find(view.get(), QStringLiteral("Side-by-Side Preview"));
    ASSERT_TRUE(element->state().checked);
    // This goes through the button's accessibility interface and not through a click, so the view
    // must follow the checked state however it changes.
    element->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(view->isSplitView());
    EXPECT_EQ(split->toolTip(), QStringLiteral("Show Editor and Preview Side by Side"));
    EXPECT_EQ(split->accessibleDescription(), QStringLiteral("Off"));
    EXPECT_FALSE(split->isChecked());
    EXPECT_FALSE(element->state().checked);
}

TEST_F(NoteViewLayout, StoredSettingsChangedElsewhereShowAtOnce)
{
    addNote(QStringLiteral("a.md"));
    show();
    // The value is written to the store behind the view's back, and the checks follow without
    // processing events. The view therefore has to react within setValue() itself, not on a later
    // turn of the event loop.
    settings.store().setValue(NoteView::splitViewKey, true);
    EXPECT_TRUE(view->toolbarRow()->editButtonSpace()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->formattingToolbar()->isEnabled());

    EXPECT_DOUBLE_EQ(view->fontScale(), 1.0);
    // Size 21 over the default 14 gives 1.5. One zoom step then takes the zoom from 12 to 14, so
    // the scale becomes 14/12 times 1.5, which is 1.75.
    settings.store().setValue(NotesFontSize::key, 21.0);
    EXPECT_DOUBLE_EQ(view->fontScale(), 1.5);
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(view->fontScale(), 14.0 / 12.0 * 1.5);
    settings.store().setValue(NotesFontSize::key, QStringLiteral("large"));
    EXPECT_DOUBLE_EQ(view->notesFontSize(), 14.0) << "anything but a number is the default";
}

TEST_F(NoteViewLayout, TheSeparatorsFollowTheTheme)
{
    show();
    EXPECT_EQ(view->separatorColor(), NoteView::separatorColor(ThemeManager::Theme::light));
    theme.setCurrentTheme(ThemeManager::Theme::dark);
    EXPECT_EQ(view->separatorColor(), NoteView::separatorColor(ThemeManager::Theme::dark));
    EXPECT_EQ(view->statusBar()->palette().color(QPalette::Window), ThemeColors::dark().tabBackground);
}

TEST_F(NoteViewLayout, TheSidebarFillsTheLeftOfTheSplitAndStartsAfreshWhenShownAgain)
{
    show();
    NotesSidebar* sidebar = view->sidebar();
    ASSERT_TRUE(sidebar);
    // The sidebar sits in a container, and it is the container that the splitter holds; indexOf()
    // on the sidebar itself would give -1.
    EXPECT_EQ(view->splitter()->indexOf(sidebar->parentWidget()), 0);
    EXPECT_TRUE(sidebar->isVisibleTo(view.get()));
    // An open search serves as a mark on this sidebar: if it were merely hidden and shown again,
    // the search would still be open at the end.
    sidebar->toggleSearch();
    ASSERT_TRUE(sidebar->isSearchPresented());

    click(QStringLiteral("Hide Sidebar"));
    EXPECT_FALSE(view->isSidebarVisible());
    // Hiding leaves the view without a sidebar, so the local pointer must not be used from here
    // on. The checks after showing it again ask the view for the new one.
    EXPECT_EQ(view->sidebar(), nullptr);
    EXPECT_EQ(control(QStringLiteral("Show Sidebar"))->toolTip(), QStringLiteral("Show Sidebar"));
    click(QStringLiteral("Show Sidebar"));
    ASSERT_TRUE(view->sidebar());
    EXPECT_TRUE(view->sidebar()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->sidebar()->isSearchPresented()) << "its state went with it";
}

TEST_F(NoteViewLayout, TheStatusBarCountsTheOpenNote)
{
    addNote(QStringLiteral("a.md"), "three small words");
    show();
    // The 17 characters are three words of five letters and two spaces. The check polls because
    // the count may arrive after the note is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return view->statusBar()->label()->text() == QStringLiteral("Words: 3  |  Characters: 17");
    })) << qPrintable(view->statusBar()->label()->text());
}

}
