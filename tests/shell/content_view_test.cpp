/*
 * Tests the view that holds a notes pane and an editor pane and shows one of them at a time.
 * Window builds it from two plain widgets with a text field each, so a test can follow focus,
 * visibility and text through a switch. The pane to open with comes from the settings store at
 * construction and a switch is remembered there, which is why tests set the store first. Further
 * tests cover accessibility, theme colours, minimum size and files dropped from other programs.
 */
#include "platform/file_drop.h"
#include "shell/content_view.h"
#include "shell/main_window.h"
#include "state/pane_activity.h"
#include "state/theme_manager.h"
#include "shell/toolbar_view.h"
#include "support/temporary_settings.h"
#include "support/eventually.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qm {

namespace {

// The raw pointers give access to widgets handed to the view and are good as long as the view
// lives. The settings store passed in must outlive the view, and so must theme, which is declared
// before it and therefore destroyed after it.
struct Window {
    explicit Window(SettingsStore& settings)
        : theme(settings)
    {
        notes = new QWidget;
        notesField = new QLineEdit(notes);
        (new QVBoxLayout(notes))->addWidget(notesField);
        editor = new QWidget;
        editorField = new QLineEdit(editor);
        (new QVBoxLayout(editor))->addWidget(editorField);
        view = std::make_unique<ContentView>(theme, settings, notes, editor);
        view->resize(800, 600);
    }
    ThemeManager theme;
    QWidget* notes;
    QLineEdit* notesField;
    QWidget* editor;
    QLineEdit* editorField;
    std::unique_ptr<ContentView> view;
};

}

TEST(ContentView, DefaultPaneFollowsDefaultOpeningViewUntilTheFirstSwitch)
{
    struct Case {
        const char* name;
        std::optional<QString> defaultOpeningView;
        bool expected;
    };
    // The exact value "notes" opens the notes pane; an unset value or "Notes" with a capital falls
    // back to the text editor.
    const Case cases[] = {
        {"unset", std::nullopt, false},
        {"notes", QStringLiteral("notes"), true},
        {"textEditor", QStringLiteral("textEditor"), false},
        {"wrong case", QStringLiteral("Notes"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, as a remembered pane would override the default under test.
        TemporarySettings settings;
        if (c.defaultOpeningView)
            settings.store().setValue(QStringLiteral("defaultOpeningView"), *c.defaultOpeningView);
        Window window(settings.store());
        EXPECT_EQ(window.view->showsNotesView(), c.expected);
    }
}

TEST(ContentView, TheLastShownPaneWinsOverTheDefaultAfterARestart)
{
    TemporarySettings settings;
    // The default keeps saying notes throughout, so the editor shown at the end comes from the
    // remembered switch.
    settings.store().setValue(QStringLiteral("defaultOpeningView"), QStringLiteral("notes"));
    {
        Window window(settings.store());
        ASSERT_TRUE(window.view->showsNotesView());
        QTest::mouseClick(window.view->toolbar()->paneSwitchButton(), Qt::LeftButton);
        EXPECT_FALSE(window.view->showsNotesView());
    }
    // A second store over the same settings stands for the next run of the program, after the
    // first window is gone.
    auto restarted = settings.reopened();
    Window window(*restarted);
    EXPECT_FALSE(window.view->showsNotesView());
}

TEST(ContentView, OnlyTheShownPaneIsVisibleAndActiveAndBothStayAlive)
{
    TemporarySettings settings;
    Window window(settings.store());
    window.view->show();
    // isVisible depends on the window being shown, so the checks wait until it is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.view.get()));

    EXPECT_TRUE(window.editor->isVisible());
    EXPECT_FALSE(window.notes->isVisible());
    // Activity is asked of a field inside the pane, not of the pane itself, as a widget within it
    // would ask.
    EXPECT_TRUE(PaneActivity::isPaneActive(window.editorField));
    EXPECT_FALSE(PaneActivity::isPaneActive(window.notesField));
    EXPECT_EQ(window.view->toolbar()->paneSwitchButton()->text(), QStringLiteral("Switch to Notes"));

    window.editorField->setText(QStringLiteral("kept"));
    window.view->setShowsNotesView(true);
    EXPECT_TRUE(window.notes->isVisible());
    EXPECT_FALSE(window.editor->isVisible());
    EXPECT_FALSE(PaneActivity::isPaneActive(window.editorField));
    EXPECT_EQ(window.view->toolbar()->paneSwitchButton()->text(), QStringLiteral("Switch to Text Editor"));
    EXPECT_EQ(window.view->toolbar()->paneSwitchButton()->accessibleName(), QStringLiteral("Switch to Text Editor"));

    window.view->setShowsNotesView(false);
    // The text is still there after a switch away and back, so the pane was hidden and not
    // rebuilt.
    EXPECT_EQ(window.editorField->text(), QStringLiteral("kept"));
}

namespace {

// Whether an assistive tool walking the whole tree below `root`, hidden
// elements included, meets the widget.
bool reachable(QAccessibleInterface* element, QWidget* widget)
{
    // A child can be null, and the recursion passes it on unchecked.
    if (!element)
        return false;
    if (element->object() == widget)
        return true;
    for (int i = 0; i < element->childCount(); ++i) {
        if (reachable(element->child(i), widget))
            return true;
    }
    return false;
}

}

TEST(ContentView, OnlyTheShownPaneIsInTheAccessibilityTree)
{
    TemporarySettings settings;
    Window window(settings.store());
    window.notesField->setAccessibleName(QStringLiteral("Notes field"));
    window.editorField->setAccessibleName(QStringLiteral("Editor field"));
    window.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.view.get()));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.view.get());

    // The text editor comes twice, so it is checked both at the start and after having been
    // hidden.
    for (const bool showsNotes : {false, true, false}) {
        SCOPED_TRACE(showsNotes ? "notes shown" : "text editor shown");
        window.view->setShowsNotesView(showsNotes);
        EXPECT_EQ(reachable(root, window.notesField), showsNotes);
        EXPECT_EQ(reachable(root, window.editorField), !showsNotes);
        // A tool asking what lies under a point of the pane gets the shown one.
        QWidget* shown = showsNotes ? window.notes : window.editor;
        // childAt takes screen coordinates, so the centre of the pane is converted first.
        const QPoint middle = shown->mapToGlobal(shown->rect().center());
        // Both panes lie in this parent, whose interface must answer with the shown one.
        QAccessibleInterface* panes = QAccessible::queryAccessibleInterface(shown->parentWidget());
        ASSERT_NE(panes, nullptr);
        ASSERT_NE(panes->childAt(middle.x(), middle.y()), nullptr);
        EXPECT_EQ(panes->childAt(middle.x(), middle.y())->object(), shown);
        // Child and index must agree: the child given for index 0 is found again at 0.
        EXPECT_EQ(panes->indexOfChild(panes->child(0)), 0);
    }
}

TEST(ContentView, LeavingTheNotesPaneSavesAndEverySwitchEndsEditing)
{
    TemporarySettings settings;
    settings.store().setValue(QStringLiteral("defaultOpeningView"), QStringLiteral("notes"));
    Window window(settings.store());
    int saves = 0;
    // Counts the calls: leaving the notes gives 1, and coming back must leave it at 1.
    window.view->onLeaveNotesPane = [&] { ++saves; };
    window.view->show();
    // Keyboard focus needs an active window; without one hasFocus could be false for the wrong
    // reason.
    window.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.view.get()));

    window.notesField->setFocus();
    window.view->setShowsNotesView(false);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(window.notesField->hasFocus());

    window.view->setShowsNotesView(true);
    EXPECT_EQ(saves, 1) << "entering the notes pane saves nothing";
}

TEST(ContentView, TheThemeToggleSwapsIconAndColors)
{
    TemporarySettings settings;
    Window window(settings.store());
    QToolButton* toggle = window.view->toolbar()->themeToggleButton();
    // The icon stands for the theme a click leads to: a moon in light colours, a sun in dark ones.
    EXPECT_EQ(toggle->property("symbolName").toString(), QStringLiteral("moon.fill"));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Toggle Theme"));
    const QColor lightBackground = window.view->palette().color(QPalette::Window);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(window.theme.currentTheme(), ThemeManager::Theme::dark);
    EXPECT_EQ(toggle->property("symbolName").toString(), QStringLiteral("sun.max.fill"));
    // Differing from the light colour is checked as well as equality with the dark one, so two
    // themes with the same background could not pass.
    EXPECT_NE(window.view->palette().color(QPalette::Window), lightBackground);
    EXPECT_EQ(window.view->palette().color(QPalette::Window), ThemeColors::dark().background);
    EXPECT_EQ(window.view->toolbar()->palette().color(QPalette::Window), ThemeColors::dark().tabBackground);
}

TEST(ContentView, TheMinimumSizeIsFourHundredByThreeHundredOrWhatTheShownPaneNeeds)
{
    TemporarySettings settings;
    Window window(settings.store());
    EXPECT_GE(window.view->minimumSizeHint().width(), 400);
    EXPECT_GE(window.view->minimumSizeHint().height(), 300);

    // A notes pane that needs more room than that, shown in the real window.
    auto* wide = new QWidget(window.notes);
    // Wider and higher than the floor of 400 by 300, so the pane's own needs decide.
    wide->setMinimumSize(700, 500);
    window.notes->layout()->addWidget(wide);
    // The view passes to the main window and window.view is null from here on, so the test goes on
    // through content. main is declared after window and destroyed before it, while the theme
    // still exists.
    MainWindow main(window.view.release());
    auto* content = static_cast<ContentView*>(main.centralWidget());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    content->setShowsNotesView(true);
    // Layout changes reach the window through posted events, which have to run before sizes are
    // read.
    QCoreApplication::processEvents();
    EXPECT_GE(main.minimumSize().width(), 700);
    EXPECT_GE(main.minimumSize().height(), 500);
    EXPECT_GE(main.width(), 700);

    // A pane that comes to need more, as when a note opens and its buttons
    // show, widens it again.
    auto* row = new QWidget(wide);
    auto* rowLayout = new QHBoxLayout(row);
    auto* later = new QWidget(row);
    later->setMinimumWidth(900);
    // A hidden widget takes no room in a layout, so its width of 900 counts from the moment it is
    // shown.
    later->hide();
    rowLayout->addWidget(later);
    window.notes->layout()->addWidget(row);
    QCoreApplication::processEvents();
    later->show();
    // The new minimum passes up through nested layouts by posted events, so the test waits for it.
    ASSERT_EVENTUALLY(main.minimumSize().width() >= 900);

    // The hidden pane's needs do not count.
    content->setShowsNotesView(false);
    QCoreApplication::processEvents();
    // Below 700 shows that the wide notes pane has dropped out; the floor of 400 by 300 still
    // holds.
    EXPECT_LT(main.minimumSize().width(), 700);
    EXPECT_GE(main.minimumSize().width(), 400);
    EXPECT_GE(main.minimumSize().height(), 300);
}

// A drop target inside the window that takes files itself, as the notes
// sidebar's headers do.
class FileCatcher : public QWidget {
public:
    explicit FileCatcher(QWidget* parent)
        : QWidget(parent)
    {
        setAcceptDrops(true);
        // setAcceptDrops lets Qt deliver drags here; this mark makes the window leave file drops
        // over the widget to it.
        FileDrop::setTakesFileDrops(this);
    }
    QList<QUrl> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        // The list is copied because the mime data belongs to the drag and not to this widget.
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

TEST(ContentView, FilesFromOtherProgramsGoToATargetThatTakesThemItself)
{
    TemporarySettings settings;
    Window window(settings.store());
    auto* catcher = new FileCatcher(window.notes);
    window.notes->layout()->addWidget(catcher);
    window.view->setShowsNotesView(true);
    window.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.view.get()));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.md"))});
    // Dragged in from another program: no source inside this one.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the widget, so no real drag is needed, and the event still passes through
    // event filters.
    QApplication::sendEvent(catcher, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_FALSE(window.view->isTargeted()) << "the window does not offer to open them";
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(catcher, &drop);
    EXPECT_EQ(catcher->dropped, files.urls());

    // Anywhere else the window takes them.
    QDragEnterEvent elsewhere(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The field is in the same pane but carries no mark, so the window takes the files and shows
    // itself as the target.
    QApplication::sendEvent(window.notesField, &elsewhere);
    EXPECT_TRUE(elsewhere.isAccepted());
    EXPECT_TRUE(window.view->isTargeted());
}

}
