/*
 * Drives a real settings window over a temporary settings store, a workspace model and scripted
 * panels and alerts, and checks both what it shows and what reaches the store. Fixture tests start
 * with the window already on screen and mostly find and press controls by accessible name, so a
 * changed name fails here as well. Changes come from both sides: through a control and read back
 * from the store, or through the store, theme or workspace and read back from the window. The
 * folder, export and import buttons act once the event loop runs, so their tests wait for the
 * result.
 */
#include "shell/settings_window.h"

#include "notes/workspace/notes_workspace_model.h"
#include "shell/about_links.h"
#include "shell/content_view.h"
#include "shell/folder_path_label.h"
#include "shell/notes_font_size_stepper.h"
#include "shell/segmented_picker.h"
#include "state/notes_font_size.h"
#include "state/theme_manager.h"
#include "support/accessible_tree.h"
#include "support/qt_printers.h"
#include "support/scripted_alerts.h"
#include "support/scripted_file_panels.h"
#include "support/temporary_settings.h"
#include "support/test_files.h"
#include "support/eventually.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace qm {

namespace {

// Records the web links the program asks the desktop to open.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Takes over web links and also the file and javascript schemes, so that a link of a refused
    // kind which got through would show up in the list instead of reaching the desktop.
    LinkRecorder()
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Handlers are registered for the whole process, so they are given back here; otherwise a
    // later test would still have its links routed to this recorder.
    ~LinkRecorder() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    // Qt calls this by the name given as a string in the constructor, so it must stay a slot
    // taking one QUrl, and a rename has to be made in both places.
    void open(const QUrl& url) { opened.append(url); }
};

class SettingsWindowTest : public testing::Test {
protected:
    SettingsWindowTest()
        : theme(settings.store())
    {
        NotesWorkspaceModel::Options options;
        // The default folder lies inside the temporary directory, which keeps the tests away from
        // the user's own notes.
        options.defaultFolder = temporary.filePath(QStringLiteral("Default"));
        options.observeApplication = false;
        workspace = std::make_unique<NotesWorkspaceModel>(settings.store(), options);
        workspace->loadWorkspace();
        window = std::make_unique<SettingsWindow>(theme, *workspace, settings.store(), panels, alerts);
        window->show();
        // An ASSERT cannot stand in a constructor, because it returns from the function, so a
        // window that fails to appear is reported here and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    bool press(const QString& name) { return AccessibleTree::press(window.get(), name); }
    // Creates the folder before returning its path, so that the model or a scripted panel answer
    // is given a folder that exists.
    QString folder(const QString& name)
    {
        const QString path = temporary.filePath(name);
        TestFiles::makeFolder(path);
        return path;
    }
    double storedSize() { return NotesFontSize::stored(settings.store()); }
    // The accessible name carries the size on show, such as "Notes font size: 14 pt", so comparing
    // it tests the displayed value apart from the stored one.
    QString stepperName() const { return window->fontSizeStepper()->accessibleName(); }

    // The order of these members matters. The theme is built from the settings store, and the
    // window refers to the members above it; destruction runs in reverse, so the window goes first
    // and the store outlives the objects that use it.
    TemporarySettings settings;
    QTemporaryDir temporary;
    ThemeManager theme;
    ScriptedFilePanels panels;
    ScriptedAlerts alerts;
    std::unique_ptr<NotesWorkspaceModel> workspace;
    std::unique_ptr<SettingsWindow> window;
};

}

TEST_F(SettingsWindowTest, ShowsItsFiveSectionsAndEveryControlByNameAtAFixedWidth)
{
    QStringList sections;
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        sections.append(box->title());
    // This compares lists, so the order in which the boxes are found counts as well as their
    // titles; a new or moved section has to be entered here at its place.
    EXPECT_EQ(sections, QStringList({QStringLiteral("Appearance"), QStringLiteral("Startup"),
                                     QStringLiteral("Notes folder"), QStringLiteral("Notes settings"),
                                     QStringLiteral("About")}));
    // Equal minimum and maximum widths are what fix the width, and the check of the wrapped texts
    // further down relies on there being just one.
    EXPECT_EQ(window->minimumWidth(), 420);
    EXPECT_EQ(window->maximumWidth(), 420);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));

    // Visible texts and names given for screen readers are mixed here. The size reads 14 because
    // nothing is stored yet, and the ellipses are not Latin-1, hence fromUtf8 below.
    for (const char* name : {"Theme", "Light", "Dark", "Notes font size: 14 pt", "Open at launch", "Text Editor",
                             "NoteView", "Choose Folder…", "Reset to Default", "Export…", "Import…", "Application version",
                             "https://quillmere.app", "Quillmere website"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(AccessibleTree::find(window.get(), QString::fromUtf8(name)), nullptr);
    }
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Thank you for using my app Quillmere. Visit my website for more")));
    EXPECT_TRUE(texts.contains(QStringLiteral("For App updates check out:")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Export includes the Notes folder location (relative to your home folder), headings, note assignments, and note "
        "order. Note files and folder contents are not included. If the saved folder differs from the current one, "
        "import asks you to choose a Notes folder; its files are not changed.")));
    // Every wrapped text shows whole at the window's one width.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // The height needed for a given width matters for wrapped labels, and the comparison means
        // something because the fixture has already shown the window and so laid it out.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    auto* choose = qobject_cast<QPushButton*>(AccessibleTree::findWidget(window.get(), QStringLiteral("Choose Folder…")));
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->icon().isNull());
}

TEST_F(SettingsWindowTest, TheThemePickerShowsAndSetsTheOneCurrentTheme)
{
    // With nothing stored the first segment, Light, is selected.
    EXPECT_EQ(window->themePicker()->selectedIndex(), 0);

    // One press has to reach three places: the theme manager, the raw value in the store and the
    // palette of the window that is already open.
    ASSERT_TRUE(press(QStringLiteral("Dark")));
    EXPECT_EQ(theme.currentTheme(), ThemeManager::Theme::dark);
    EXPECT_EQ(settings.store().string(QStringLiteral("selectedTheme")), QStringLiteral("dark"));
    EXPECT_EQ(window->palette().color(QPalette::Window), ThemeColors::dark().background);

    // A change made elsewhere (the toolbar's toggle) shows here too.
    theme.toggleTheme();
    EXPECT_EQ(window->themePicker()->selectedIndex(), 0);
    EXPECT_EQ(window->palette().color(QPalette::Window), ThemeColors::light().background);
}

// The color a segment is mostly filled with, as drawn.
static QColor fillOf(QPushButton* segment)
{
    const QImage image = segment->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // Counting starts from a color that is normally absent, for which value() gives 0, so the
    // first color met replaces it. With 900 blue and 100 white pixels the result is blue,
    // whichever comes first; text and border pixels are outvoted by the background.
    QRgb fill = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(fill))
            fill = it.key();
    return QColor(fill);
}

// Sums the differences of the three channels, from 0 for equal colors to 765 between black and
// white; alpha is left out. Black against (50, 50, 50) gives 150, which just meets the contrast
// asked for below.
static int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(SettingsWindowTest, TheChosenSegmentStandsOutInBothThemesAlsoWhenChosenElsewhere)
{
    // Dark comes first because the window starts in light, so both rounds make a real change.
    for (ThemeManager::Theme chosen : {ThemeManager::Theme::dark, ThemeManager::Theme::light}) {
        SCOPED_TRACE(chosen == ThemeManager::Theme::dark ? "dark" : "light");
        // As the toolbar's toggle does it, with the window open.
        theme.setCurrentTheme(chosen);
        // The expected index is the theme's place in allThemes(), so the segments have to keep
        // that order.
        ASSERT_EQ(window->themePicker()->selectedIndex(), int(ThemeManager::allThemes().indexOf(chosen)));
        QColor selection = window->palette().color(QPalette::Highlight);
        selection.setAlpha(255);
        for (SegmentedPicker* picker : {window->themePicker(), window->openingViewPicker()}) {
            SCOPED_TRACE(picker->accessibleName().toStdString());
            const QColor on = fillOf(picker->segment(picker->selectedIndex()));
            // Taking 1 minus the index finds the other segment because both pickers have exactly
            // two; a third segment would need another way to choose it.
            const QColor off = fillOf(picker->segment(1 - picker->selectedIndex()));
            EXPECT_GE(distance(on, off), 150) << "the chosen segment stands out";
            // The contrast check alone would also pass with the colors swapped, the chosen segment
            // plain and the other one highlighted. Being nearer to the highlight color rules that
            // out.
            EXPECT_LT(distance(on, selection), distance(off, selection)) << "in the selection's color";
        }
    }
}

TEST_F(SettingsWindowTest, TheFontSizeStepperStoresWholeStepsAndStopsAtItsLimits)
{
    NotesFontSizeStepper* stepper = window->fontSizeStepper();
    // Nothing is stored yet, so the step starts from the default of 14.
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(storedSize(), 15.0);
    EXPECT_EQ(stepperName(), QStringLiteral("Notes font size: 15 pt"));

    // The arrow under the mouse, as a user clicks it.
    QStyleOptionSpinBox option;
    // Where the arrows lie is up to the style, so it is asked for the rectangle instead of a point
    // being assumed. Its answer depends on these fields, which therefore have to describe the
    // stepper as it is laid out.
    option.initFrom(stepper);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = false;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect down = stepper->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, stepper);
    QTest::mouseClick(stepper, Qt::LeftButton, {}, down.center());
    EXPECT_EQ(storedSize(), 14.0);

    // A size stored from outside shows at once in the open stepper, with the fraction dropped:
    // 27.6 reads as 27. The first key press goes to 28.6, cut to the limit of 28, and the second
    // changes nothing.
    NotesFontSize::store(settings.store(), 27.6);
    EXPECT_EQ(stepperName(), QStringLiteral("Notes font size: 27 pt"));
    QTest::keyClick(stepper, Qt::Key_Up);
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(storedSize(), 28.0);

    NotesFontSize::store(settings.store(), 10.0);
    QTest::keyClick(stepper, Qt::Key_Down);
    EXPECT_EQ(storedSize(), 10.0);
    EXPECT_EQ(stepperName(), QStringLiteral("Notes font size: 10 pt"));

    // A size that is not a number counts as the default both for the label and for stepping, so Up
    // leads from 14 to 15 and the stored value is a usable number again.
    NotesFontSize::store(settings.store(), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(stepperName(), QStringLiteral("Notes font size: 14 pt"));
    QTest::keyClick(stepper, Qt::Key_Up);
    EXPECT_EQ(storedSize(), 15.0);

    // Assistive tools read and set it as a value within the limits.
    QAccessibleInterface* element = AccessibleTree::find(window.get(), QStringLiteral("Notes font size: 15 pt"));
    // The element was looked up by a name that includes the size, so that name must match the
    // value reached just before. The same element is used on below, after its size has changed.
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->valueInterface(), nullptr);
    EXPECT_EQ(element->valueInterface()->currentValue().toDouble(), 15.0);
    EXPECT_EQ(element->valueInterface()->minimumValue().toDouble(), 10.0);
    EXPECT_EQ(element->valueInterface()->maximumValue().toDouble(), 28.0);
    element->valueInterface()->setCurrentValue(20.0);
    EXPECT_EQ(storedSize(), 20.0);
    // A value set past the limit is cut to 28, not refused, so the 20 set before it does not stay.
    element->valueInterface()->setCurrentValue(40.0);
    EXPECT_EQ(storedSize(), 28.0);
}

TEST_F(SettingsWindowTest, OpenAtLaunchStoresTheRawValueTheNextLaunchReads)
{
    EXPECT_EQ(window->openingViewPicker()->selectedIndex(), 0);
    // Showing the default must not write it: the key stays absent until the user chooses.
    EXPECT_FALSE(settings.store().contains(QStringLiteral("defaultOpeningView")));

    ASSERT_TRUE(press(QStringLiteral("NoteView")));
    EXPECT_EQ(settings.store().string(QStringLiteral("defaultOpeningView")), QStringLiteral("notes"));
    // The store is opened afresh here, as a new launch would do, so the choice must have been
    // written out and not just be held in memory.
    EXPECT_TRUE(ContentView::defaultShowsNotesView(*settings.reopened()));

    ASSERT_TRUE(press(QStringLiteral("Text Editor")));
    EXPECT_EQ(settings.store().string(QStringLiteral("defaultOpeningView")), QStringLiteral("textEditor"));

    // A stored value that names no case selects no segment.
    settings.store().setValue(QStringLiteral("defaultOpeningView"), QStringLiteral("Notes"));
    // "Notes" differs from the raw value "notes" in case alone. Matching is exact, so neither
    // segment is selected and the picker does not fall back to the first.
    EXPECT_EQ(window->openingViewPicker()->selectedIndex(), -1);
}

TEST_F(SettingsWindowTest, TheFolderPathIsPlainTextDrawnOnAtMostTwoLinesAndFollowsTheFolder)
{
    FolderPathLabel* label = window->folderPathLabel();
    EXPECT_EQ(label->path(), workspace->rootURL());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The name reads as markup, which a label left to detect its own format could draw in bold and
    // italics. The slashes of its closing tags are path separators, so this makes three nested
    // folders.
    const QString marked = folder(QStringLiteral("<b>bold</b> & <i>more</i>"));
    ASSERT_TRUE(workspace->changeNotesFolder(marked));
    EXPECT_EQ(label->path(), marked);
    EXPECT_EQ(label->text(), marked);

    // Only the drawing is shortened: the text, a copy of it and what a screen
    // reader hears are the whole path, without breaks or an ellipsis.
    const QString deep = folder(QString(QStringLiteral("deep/")).repeated(40) + QStringLiteral("Notes"));
    // Forty levels put more than 200 characters into the path, too much for two lines at this
    // width.
    ASSERT_TRUE(workspace->changeNotesFolder(deep));
    EXPECT_EQ(label->text(), deep);
    label->setSelection(0, int(label->text().size()));
    EXPECT_EQ(label->selectedText(), deep);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), deep);

    // The label hands out just the whole path, so the drawn form is worked out again from its own
    // font and inner width, with a line break between the two lines.
    const QStringList drawn = FolderPathLabel::twoLines(deep, label->font(), label->contentsRect().width())
                                  .split(QLatin1Char('\n'));
    EXPECT_EQ(drawn.size(), 2);
    EXPECT_TRUE(drawn.last().endsWith(QChar(0x2026)));
    // The first line is an unshortened beginning of the path; whatever is left out is missing from
    // the second.
    EXPECT_TRUE(deep.startsWith(drawn.first()));
    // The height must follow the two drawn lines and not the full text, which would wrap onto more
    // of them.
    EXPECT_LE(label->height(), 2 * label->fontMetrics().lineSpacing() + label->contentsMargins().top()
                                   + label->contentsMargins().bottom());
}

TEST_F(SettingsWindowTest, TheFolderButtonsAskThePanelAndChangeOrResetTheFolder)
{
    // Kept before the folder changes, since it is what the reset has to lead back to.
    const QString defaultFolder = workspace->rootURL();
    const QString other = folder(QStringLiteral("Other"));
    panels.answers = {other};
    ASSERT_TRUE(press(QStringLiteral("Choose Folder…")));
    // The press returns before the panel has been asked, so the new folder is waited for.
    ASSERT_EVENTUALLY_EQ(workspace->rootURL(), other);
    EXPECT_EQ(window->folderPathLabel()->path(), other);

    ASSERT_TRUE(press(QStringLiteral("Reset to Default")));
    ASSERT_EVENTUALLY_EQ(workspace->rootURL(), defaultFolder);
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(SettingsWindowTest, ExportAndImportOpenTheirPanels)
{
    ASSERT_TRUE(press(QStringLiteral("Export…")));
    // No panel answer is scripted, so both panels end as if cancelled, which must not raise an
    // alert. Waiting here also keeps the export request from overlapping the import.
    ASSERT_EVENTUALLY_EQ(panels.saveRequests.size(), 1);
    EXPECT_EQ(panels.saveRequests[0].suggestedName, QStringLiteral("Quillmere-Notes-Settings.json"));
    ASSERT_TRUE(press(QStringLiteral("Import…")));
    ASSERT_EVENTUALLY_EQ(panels.openRequests.size(), 1);
    EXPECT_TRUE(alerts.requests.isEmpty());
}

TEST_F(SettingsWindowTest, AButtonsDeferredActionIsDroppedWhenTheWindowGoesFirst)
{
    for (const QString& name : {QStringLiteral("Choose Folder…"), QStringLiteral("Export…"), QStringLiteral("Import…")}) {
        SCOPED_TRACE(name.toStdString());
        auto* button = qobject_cast<QPushButton*>(AccessibleTree::findWidget(window.get(), name));
        ASSERT_NE(button, nullptr);
        // The click leaves the action queued and the window is destroyed before the event loop
        // runs. Processing events then gives a leftover call its chance; it must neither ask a
        // panel nor touch the deleted window.
        button->click();
        window.reset();
        QCoreApplication::processEvents();
        EXPECT_TRUE(panels.openRequests.isEmpty());
        EXPECT_TRUE(panels.saveRequests.isEmpty());
        EXPECT_TRUE(panels.folderRequests.isEmpty());
        // The next round needs a window to click in. The theme, workspace and store outlive the
        // old window and are used again.
        window = std::make_unique<SettingsWindow>(theme, *workspace, settings.store(), panels, alerts);
        window->show();
    }
}

TEST_F(SettingsWindowTest, EscapeAndControlWCloseTheWindow)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        // Closing hides the window without deleting it, so the second round can show the same
        // object again.
        window->show();
        window->activateWindow();
        // Shortcuts go to the active window, so being visible is not enough before the keys are
        // sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), keys);
        ASSERT_EVENTUALLY(!window->isVisible());
    }
}

TEST_F(SettingsWindowTest, TheAboutLinksOpenTheirWebPagesAndNothingElseOpens)
{
    // Must exist before the first press, or the links would go to the real browser.
    LinkRecorder recorder;
    ASSERT_TRUE(press(QStringLiteral("https://quillmere.app")));
    ASSERT_TRUE(press(QStringLiteral("Quillmere website")));
    // Comparing the whole list shows that each press opened one page, in the order pressed.
    EXPECT_EQ(recorder.opened, QList<QUrl>({AboutLinks::website, AboutLinks::updatesPage}));

    recorder.opened.clear();
    EXPECT_FALSE(AboutLinks::open(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(AboutLinks::open(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_FALSE(AboutLinks::open(QUrl()));
    EXPECT_TRUE(recorder.opened.isEmpty());
    // QUrl turns the scheme into lower case when it parses, so an address written in capitals
    // still counts as http.
    EXPECT_TRUE(AboutLinks::open(QUrl(QStringLiteral("HTTP://example.org/"))));
    EXPECT_EQ(recorder.opened.size(), 1);
}

TEST(FolderPathLabel, ShortTextStaysWholeAndLongTextEndsItsSecondLineWithAnEllipsis)
{
    const QFont font;
    const QFontMetrics metrics(font);
    // A path that fits in the width comes back unchanged, with no line break added.
    EXPECT_EQ(FolderPathLabel::twoLines(QStringLiteral("/home/a/Notes"), font, 400), QStringLiteral("/home/a/Notes"));

    const QString path = QStringLiteral("/home/someone/") + QString(QStringLiteral("folder/")).repeated(30);
    const QStringList lines = FolderPathLabel::twoLines(path, font, 200).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(path.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // The limit holds for the second line with its ellipsis included, so room for that character
    // has to be kept when the text is cut.
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), 200);

    // A line break inside a folder name makes no third line.
    EXPECT_EQ(FolderPathLabel::twoLines(QStringLiteral("/a\nb\nc"), font, 400).count(QLatin1Char('\n')), 0);
}

}

#include "settings_window_test.moc"
