/*
 * Builds the settings window section by section and keeps its controls in step with the theme
 * manager, the settings store and the notes workspace. A pick is written to the model or store,
 * whose change signal then brings the control up to date; setting a picker from code emits no
 * pick, so this cannot loop. The build methods collect labels, links and icon buttons in lists,
 * and applyTheme() colors whatever the lists hold, so it first runs after all sections are built.
 * Folder, export and import actions are handed to AppSettings once the click is over.
 */
#include "shell/settings_window.h"

#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"
#include "platform/symbol_icons.h"
#include "shell/about_links.h"
#include "shell/app_settings.h"
#include "shell/folder_path_label.h"
#include "shell/notes_font_size_stepper.h"
#include "shell/segmented_picker.h"
#include "state/app_opening_view.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {
// The picker writes under this key, and showOpeningView() and the change filter read by it, so all
// three must agree.
const QString kDefaultOpeningViewKey = QStringLiteral("defaultOpeningView");

// Qt takes a single ampersand in a button's text as the mark of a shortcut letter. Doubling it
// shows it as written: "A & B" is passed as "A && B" and drawn as "A & B".
QString escapedForButton(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Notes beside a control read a size smaller than the controls.
void useCalloutFont(QWidget* widget)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() - 1);
    widget->setFont(font);
}
}

SettingsWindow::SettingsWindow(ThemeManager& themeManager, NotesWorkspaceModel& notesWorkspace,
                               SettingsStore& settings, FilePanels& panels, Alerts& alerts, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_themeManager(themeManager)
    , m_notesWorkspace(notesWorkspace)
    , m_settings(settings)
    , m_actions(new AppSettings(notesWorkspace, panels, alerts, this))
{
    setWindowTitle(QStringLiteral("Settings"));
    m_sections = new QVBoxLayout(this);
    // Sections appear from top to bottom in the order of these calls.
    buildAppearance();
    buildStartup();
    buildNotesFolder();
    buildNotesSettings();
    buildAbout();
    // The stretch takes up spare height, so the sections stay together at the top of a taller
    // window.
    m_sections->addStretch(1);

    // A settings window closes the way a desktop user expects of one.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &SettingsWindow::applyTheme);
    // The signal reports only later changes, so the present theme is applied by hand. This needs
    // the theme picker and the filled lists, hence its place after the build calls.
    applyTheme();
    setFixedWidth(width);
    fitHeight();
}

void SettingsWindow::fitHeight()
{
    // Wrapped texts need the height they take at the window's one width.
    const int height = m_sections->totalHeightForWidth(width);
    setMinimumHeight(height);
    // Grows the window to fit but keeps a greater height the user has chosen: with contents of
    // 600, a window of 700 stays at 700 and one of 500 becomes 600.
    resize(width, std::max(height, this->height()));
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    // Measured again at each show, because the texts, fonts or style may differ from those the
    // constructor measured.
    fitHeight();
    QWidget::showEvent(event);
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both changes can alter how texts wrap and how tall controls are; a palette change cannot, so
    // it is left out.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

QVBoxLayout* SettingsWindow::addSection(const QString& title)
{
    auto* box = new QGroupBox(title, this);
    m_sections->addWidget(box);
    // The caller fills this inner layout, while the box around it already has its place in the
    // window.
    return new QVBoxLayout(box);
}

QLabel* SettingsWindow::addSecondaryText(QVBoxLayout* section, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    section->addWidget(label);
    // applyTheme() gives every label in this list the secondary text color.
    m_secondaryTexts.append(label);
    return label;
}

QPushButton* SettingsWindow::makeButton(const QString& title, const QString& symbol)
{
    auto* button = new QPushButton(escapedForButton(title), this);
    // The accessible name takes the title unescaped, so an assistive tool does not meet doubled
    // ampersands.
    button->setAccessibleName(title);
    button->setAutoDefault(false);
    if (!symbol.isEmpty()) {
        // The icon depends on the theme's text color, so only its name is kept here; applyTheme()
        // draws it now and after each theme change. Buttons without a symbol stay out of that
        // list.
        button->setProperty("symbolName", symbol);
        m_symbolButtons.append(button);
    }
    return button;
}

void SettingsWindow::runAfterClick(QPushButton* button, const std::function<void(AppSettings&)>& action)
{
    // The deferred call holds the actions it calls, not the window; they are
    // its context, so it is dropped when they go with the window.
    AppSettings* actions = m_actions;
    // A timer of zero runs the action on a later pass of the event loop, when the button has
    // finished handling its click. The lambdas hold their own copy of the action, since the
    // reference passed in may not outlive this call.
    connect(button, &QPushButton::clicked, actions,
            [actions, action] { QTimer::singleShot(0, actions, [actions, action] { action(*actions); }); });
}

void SettingsWindow::buildAppearance()
{
    QVBoxLayout* section = addSection(QStringLiteral("Appearance"));
    QStringList themeTitles;
    for (ThemeManager::Theme theme : ThemeManager::allThemes()) {
        QString title = ThemeManager::rawValue(theme);
        // Only the first letter is raised, so a raw value of "dark" would read "Dark".
        themeTitles.append(title.left(1).toUpper() + title.mid(1));
    }
    m_themePicker = new SegmentedPicker(QStringLiteral("Theme"), themeTitles, this);
    section->addWidget(m_themePicker);
    connect(m_themePicker, &SegmentedPicker::picked, this,
            [this](int index) { m_themeManager.setCurrentTheme(ThemeManager::allThemes().value(index)); });

    m_fontSizeStepper = new NotesFontSizeStepper(m_settings, this);
    section->addWidget(m_fontSizeStepper, 0, Qt::AlignLeft);
}

void SettingsWindow::buildStartup()
{
    QVBoxLayout* section = addSection(QStringLiteral("Startup"));
    QStringList titles;
    for (AppOpeningView view : AppOpeningViews::allCases())
        titles.append(AppOpeningViews::settingsTitle(view));
    m_openingViewPicker = new SegmentedPicker(QStringLiteral("Open at launch"), titles, this);
    section->addWidget(m_openingViewPicker);
    connect(m_openingViewPicker, &SegmentedPicker::picked, this, [this](int index) {
        // The raw value is stored rather than the index, so a saved choice does not depend on the
        // order of the segments.
        m_settings.setValue(kDefaultOpeningViewKey, AppOpeningViews::rawValue(AppOpeningViews::allCases().value(index)));
    });
    // Follows changes to the key from elsewhere as well. The picker's own write may come back this
    // way too, which merely selects the same segment again.
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == kDefaultOpeningViewKey)
            showOpeningView();
    });
    showOpeningView();
}

void SettingsWindow::showOpeningView()
{
    // With nothing stored the text editor is shown as selected, without writing that to the store.
    // A stored value that names no view gives -1, which clears the selection.
    const QString raw = m_settings.contains(kDefaultOpeningViewKey) ? m_settings.string(kDefaultOpeningViewKey)
                                                                    : AppOpeningViews::rawValue(AppOpeningView::textEditor);
    const std::optional<AppOpeningView> view = AppOpeningViews::fromRawValue(raw);
    m_openingViewPicker->setSelectedIndex(view ? int(AppOpeningViews::allCases().indexOf(*view)) : -1);
}

void SettingsWindow::buildNotesFolder()
{
    QVBoxLayout* section = addSection(QStringLiteral("Notes folder"));
    m_folderPath = new FolderPathLabel(this);
    useCalloutFont(m_folderPath);
    m_folderPath->setPath(m_notesWorkspace.rootURL());
    section->addWidget(m_folderPath);
    // This label is not made by addSecondaryText(), so it joins the list here to get the same
    // color.
    m_secondaryTexts.append(m_folderPath);
    connect(&m_notesWorkspace, &NotesWorkspaceModel::rootURLChanged, m_folderPath, &FolderPathLabel::setPath);

    auto* row = new QHBoxLayout;
    QPushButton* choose = makeButton(QStringLiteral("Choose Folder…"), QStringLiteral("folder"));
    runAfterClick(choose, [](AppSettings& actions) { actions.chooseNotesFolder(); });
    QPushButton* reset = makeButton(QStringLiteral("Reset to Default"));
    // A pointer to a member function serves as the action too: std::function calls it on the
    // AppSettings it is given.
    runAfterClick(reset, &AppSettings::resetNotesFolder);
    row->addWidget(choose);
    row->addWidget(reset);
    row->addStretch(1);
    section->addLayout(row);
}

void SettingsWindow::buildNotesSettings()
{
    QVBoxLayout* section = addSection(QStringLiteral("Notes settings"));
    useCalloutFont(addSecondaryText(section, QStringLiteral(
        "Export includes the Notes folder location (relative to your home folder), headings, note assignments, and "
        "note order. Note files and folder contents are not included. If the saved folder differs from the current "
        "one, import asks you to choose a Notes folder; its files are not changed.")));
    auto* row = new QHBoxLayout;
    QPushButton* exportButton = makeButton(QStringLiteral("Export…"), QStringLiteral("square.and.arrow.up"));
    runAfterClick(exportButton, &AppSettings::exportOrganization);
    QPushButton* importButton = makeButton(QStringLiteral("Import…"), QStringLiteral("square.and.arrow.down"));
    runAfterClick(importButton, &AppSettings::importOrganization);
    row->addWidget(exportButton);
    row->addWidget(importButton);
    row->addStretch(1);
    section->addLayout(row);
}

void SettingsWindow::buildAbout()
{
    QVBoxLayout* section = addSection(QStringLiteral("About"));
    auto* versionRow = new QHBoxLayout;
    auto* versionTitle = new QLabel(QStringLiteral("Application version"), this);
    auto* version = new QLabel(AppSettings::appVersion(), this);
    for (QLabel* label : {versionTitle, version})
        label->setTextFormat(Qt::PlainText);
    version->setObjectName(QStringLiteral("applicationVersion"));
    version->setAccessibleName(QStringLiteral("Application version"));
    versionRow->addWidget(versionTitle);
    versionRow->addStretch(1);
    versionRow->addWidget(version);
    section->addLayout(versionRow);

    // Links are ordinary buttons without a symbol, made to look like text by the style sheet
    // applyTheme() sets. The address is captured by value because the click comes long after this
    // method has returned.
    const auto addLink = [this, section](const QString& title, const QUrl& url) {
        QPushButton* link = makeButton(title);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QPushButton::clicked, this, [url] { AboutLinks::open(url); });
        section->addWidget(link, 0, Qt::AlignLeft);
        m_links.append(link);
    };
    addSecondaryText(section, QStringLiteral("Thank you for using my app Quillmere. Visit my website for more"));
    addLink(AboutLinks::website.toString(), AboutLinks::website);
    addSecondaryText(section, QStringLiteral("For App updates check out:"));
    addLink(QStringLiteral("Quillmere website"), AboutLinks::updatesPage);
}

void SettingsWindow::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(this, colors.background);
    // The theme can also change outside this window, for example from the toolbar, so the picker
    // is set from the manager each time.
    m_themePicker->setSelectedIndex(int(ThemeManager::allThemes().indexOf(m_themeManager.currentTheme())));
    // Only the one role is set on these; the rest follows the window.
    QPalette secondary;
    secondary.setColor(QPalette::WindowText, ThemePalette::secondaryText(colors));
    for (QLabel* label : m_secondaryTexts)
        label->setPalette(secondary);
    const QString linkStyle = QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }");
    // The color is written into the style sheet as text, so it has to be set anew for each theme.
    for (QPushButton* link : m_links)
        link->setStyleSheet(linkStyle.arg(colors.tabSelected.name()));
    for (QPushButton* button : m_symbolButtons)
        button->setIcon(SymbolIcons::icon(button->property("symbolName").toString(), colors.text));
}

}
