/*
 * Builds the notes pane, wires its controls and the models to handlers, and pushes the resulting
 * state back into the widgets. Control runs in a loop: a callback changes the model, a setting or
 * a member, and the change ends in refresh(), which works out everything shown from the current
 * state instead of from what changed. The constructor's order matters, since applyTheme() and
 * refresh() use the widgets that the build steps create.
 */
#include "notes/ui/note_view.h"

#include "notes/ui/note_editor_content.h"
#include "notes/ui/note_empty_state.h"
#include "notes/ui/note_formatting_toolbar.h"
#include "notes/ui/note_search.h"
#include "notes/ui/note_sheet.h"
#include "notes/ui/note_status_bar.h"
#include "notes/ui/note_tab_bar.h"
#include "notes/ui/note_toolbar_row.h"
#include "notes/ui/notes_sidebar.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/settings_store.h"
#include "state/find_state.h"
#include "state/notes_font_size.h"
#include "state/theme_palette.h"
#include "state/zoom_state.h"

#include <QHideEvent>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr double kSeparatorOpacity = 0.16;
constexpr int kEditorAreaMinimumWidth = 220;

// The line paints its palette's background and has no separator color until applyTheme() fills it.
QWidget* makeSeparator(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

}

NoteView::NoteView(NotesWorkspaceModel& model, ThemeManager& themeManager, FindState& findState,
                   ZoomState& zoomState, SettingsStore& settings, Alerts& alerts, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_themeManager(themeManager)
    , m_findState(findState)
    , m_zoomState(zoomState)
    , m_settings(settings)
    , m_alerts(alerts)
{
    setAccessibleName(QStringLiteral("Notes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    // Dragging the handle cannot shrink either side to nothing; the sidebar goes away only through
    // toggleSidebar().
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    layout->addWidget(m_splitter);

    m_sidebarHost = new QWidget(m_splitter);
    auto* sidebarLayout = new QVBoxLayout(m_sidebarHost);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_sidebarHost);
    // Needs the host and its layout in place, because the new sidebar is added to that layout.
    makeSidebar();

    m_noteColumn = new QWidget(m_splitter);
    buildNoteColumn(m_noteColumn);
    m_splitter->addWidget(m_noteColumn);
    // Extra width from a window resize goes to the note column, while the sidebar keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    buildSheets();
    connectModels();
    applyTheme();
    refresh();
    // A message set before connectModels() sent its signal with no one here listening, so it is
    // picked up by hand.
    if (!m_model.errorMessage().isEmpty())
        scheduleErrorAlert();
}

NoteView::~NoteView() = default;

void NoteView::buildNoteColumn(QWidget* column)
{
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_toolbarRow = new NoteToolbarRow(column);
    stack->addWidget(m_toolbarRow);
    m_firstSeparator = makeSeparator(column);
    stack->addWidget(m_firstSeparator);

    m_findBar = new NoteSearch(m_noteSearch, column);
    m_findBar->setOnClose([this] { closeFindBar(); });
    m_findBar->hide();
    stack->addWidget(m_findBar);

    m_formattingToolbar = new NoteFormattingToolbar(m_formatting, column);
    // The note is looked up at the click, and its ID is kept with the sheet so that commitLink()
    // can tell whether another note has been opened since.
    m_formattingToolbar->onLink = [this] { beginInsertLink(m_model.selectedNoteURL()); };
    stack->addWidget(m_formattingToolbar);
    m_secondSeparator = makeSeparator(column);
    stack->addWidget(m_secondSeparator);

    // At least this wide, and wide enough for the toolbars above it and for
    // the two halves side by side.
    stack->addSpacerItem(new QSpacerItem(kEditorAreaMinimumWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_editorArea = new QStackedWidget(column);
    m_emptyState = new NoteEmptyState(m_editorArea);
    m_emptyState->onNewNote = [this] { m_model.createNote(); };
    m_editorArea->addWidget(m_emptyState);
    m_editorContent = new NoteEditorContent(m_model.document(), m_formatting, m_noteSearch, m_editorArea);
    // Every edit in the editor or the preview is saved after the pause.
    m_editorContent->onUserEdit = [this] { m_model.scheduleAutosave(); };
    m_editorArea->addWidget(m_editorContent);
    stack->addWidget(m_editorArea, 1);

    m_statusBar = new NoteStatusBar(m_model.document().statistics(), column);
    stack->addWidget(m_statusBar);

    NoteTabBar* tabs = m_toolbarRow->tabBar();
    // Selecting a tab also asks for editor focus, even when its note is already open and nothing
    // else has to change.
    tabs->onSelect = [this](const QString& url) { openNote(url, true); };
    tabs->onClose = [this](const QString& url) { closeTab(url); };
    m_toolbarRow->onNewNote = [this] { m_model.createNote(); };
    m_toolbarRow->onToggleSidebar = [this] { toggleSidebar(); };
    m_toolbarRow->onToggleSplitView = [this] { toggleSplitView(); };
    // The note open when the row was last built.
    m_toolbarRow->onRename = [this] {
        if (m_model.hasSelectedNote())
            beginRename(m_model.selectedNoteURL());
    };
    m_toolbarRow->onToggleEditing = [this] {
        if (m_model.hasSelectedNote())
            toggleEditing(m_model.selectedNoteURL());
    };
}

void NoteView::connectModels()
{
    // With this view as receiver or context, the connections end when it is destroyed, which
    // matters because the models are only referenced, not owned.
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &NoteView::applyTheme);
    connect(&m_zoomState, &ZoomState::fontSizeChanged, this, &NoteView::refresh);
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        // toggleSplitView() just writes its setting and relies on this connection to bring the
        // layout up to date.
        if (key == NotesFontSize::key || key == splitViewKey)
            refresh();
    });
    connect(&m_findState, &FindState::isPresentedChanged, this, [this](bool presented) {
        // Only the opening is followed. The bar's visibility comes from m_noteSearch, so clearing
        // m_findState alone does not hide it; closeFindBar() resets both.
        if (presented)
            syncFindBar();
    });
    connect(&m_noteSearch, &NoteSearchModel::isPresentedChanged, this, &NoteView::refresh);
    connect(&m_model, &NotesWorkspaceModel::selectedNoteURLChanged, this, &NoteView::handleSelectionChange);
    connect(&m_model, &NotesWorkspaceModel::hasUnsavedChangesChanged, this, &NoteView::refresh);
    connect(&m_model, &NotesWorkspaceModel::notesChanged, this, &NoteView::refresh);
    connect(&m_model, &NotesWorkspaceModel::noteURLChanges, this, &NoteView::handleNoteURLChange);
    connect(&m_model, &NotesWorkspaceModel::errorMessageChanged, this, [this](const QString& message) {
        // Clearing the message after the alert also arrives here, and must not schedule another
        // one.
        if (!message.isEmpty())
            scheduleErrorAlert();
    });
}

// ---- Derived values -------------------------------------------------------------------

QColor NoteView::separatorColor(ThemeManager::Theme theme)
{
    QColor color = theme == ThemeManager::Theme::dark ? NamedColor::white() : NamedColor::black();
    color.setAlphaF(kSeparatorOpacity);
    return color;
}

double NoteView::fontScale(double zoomFontSize, double notesFontSize)
{
    // Only an outside edit of the settings file stores a size that is no number.
    if (!std::isfinite(notesFontSize))
        notesFontSize = NotesFontSize::defaultSize;
    // Zoom 12 with notes size 14 gives 1.0; zoom 18 with size 40 gives 1.5 * 28/14 = 3.0; size 5
    // counts as 10, about 0.71. The finite check has to come first, because a NaN would pass
    // through both the comparison and std::min.
    const double notesScale = notesFontSize <= 10 ? 10.0 / 14.0 : std::min(notesFontSize, 28.0) / 14.0;
    return zoomFontSize / 12.0 * notesScale;
}

double NoteView::fontScale() const { return fontScale(m_zoomState.fontSize(), notesFontSize()); }

double NoteView::notesFontSize() const { return NotesFontSize::stored(m_settings); }

bool NoteView::isSplitView() const { return m_settings.value(splitViewKey, false).toBool(); }

QString NoteView::documentID(const QString& noteURL) { return NotePaths::key(noteURL); }

// ---- Layout ------------------------------------------------------------------------------

void NoteView::makeSidebar()
{
    // Runs again each time toggleSidebar() shows the sidebar, after the earlier one was deleted,
    // so the color and every callback have to be set here and not just once in the constructor.
    m_sidebar = new NotesSidebar(m_themeManager, m_model, m_sidebarHost);
    m_sidebar->setSeparatorColor(separatorColor());
    // A plain open leaves the focus where it is, so the user can go on moving through the list;
    // onFocusEditor passes true instead.
    m_sidebar->onOpenNote = [this](const QString& url) { openNote(url, false); };
    m_sidebar->onFocusEditor = [this](const QString& url) { openNote(url, true); };
    m_sidebar->onRenameNote = [this](const QString& url) { beginRename(url); };
    m_sidebar->onDeleteNote = [this](const QString& url) { requestDelete(url); };
    m_sidebar->onNewHeading = [this] { beginNewHeading(); };
    m_sidebar->onRenameHeading = [this](const NoteHeading& heading) { beginRenameHeading(heading); };
    m_sidebarHost->layout()->addWidget(m_sidebar);
}

void NoteView::applyTheme()
{
    const ThemeColors colors = m_themeManager.currentColors();
    ThemePalette::apply(this, colors);
    ThemePalette::fillBackground(m_noteColumn, colors.editorBackground);
    ThemePalette::fillBackground(m_editorArea, colors.editorBackground);
    const QColor separator = separatorColor();
    ThemePalette::fillBackground(m_firstSeparator, separator);
    ThemePalette::fillBackground(m_secondSeparator, separator);
    // Null while the sidebar is hidden; makeSidebar() gives the next one the current color.
    if (m_sidebar)
        m_sidebar->setSeparatorColor(separator);
    // Works on a copy of the palette so that only the Window role changes.
    QPalette handle = m_splitter->palette();
    handle.setColor(QPalette::Window, separator);
    m_splitter->setPalette(handle);
    m_toolbarRow->setColors(colors);
    m_formattingToolbar->setColors(colors);
    m_emptyState->setColors(colors);
    m_statusBar->setColors(colors.tabText, colors.tabBackground);
    // The tab bar and the editor content take their colors through refresh(), so a theme change
    // has to end with it.
    refresh();
}

void NoteView::refresh()
{
    const bool hasSelectedNote = m_model.hasSelectedNote();
    const bool isSplit = isSplitView();
    m_toolbarRow->setState({hasSelectedNote, isSplit, m_isEditing, m_isSidebarVisible});
    m_toolbarRow->tabBar()->setContent(m_openNoteURLs, m_model.selectedNoteURL(), m_model.hasUnsavedChanges(),
                                       m_themeManager.currentColors(), separatorColor());
    // The host stays in the splitter while its sidebar is deleted and recreated, so the splitter
    // keeps two panes and their stretch factors still apply.
    m_sidebarHost->setVisible(m_isSidebarVisible && m_sidebar);
    m_findBar->setVisible(m_noteSearch.isPresented());

    m_formattingToolbar->setVisible(hasSelectedNote);
    // Without an open note the ID is empty, so the toolbar does not stay tied to the previous
    // note.
    m_formattingToolbar->setDocumentID(hasSelectedNote ? documentID(m_model.selectedNoteURL()) : QString());
    // Formatting needs the source editor.
    m_formattingToolbar->setEnabled(m_isEditing || isSplit);

    m_emptyState->setHasNotes(!m_model.notes().isEmpty());
    if (hasSelectedNote) {
        // Runs only with a note open. Otherwise the editor page keeps its last content and is
        // covered by the empty state.
        m_editorContent->setContent(documentID(m_model.selectedNoteURL()), m_isEditing, isSplit,
                                    m_themeManager.currentColors(), fontScale());
        m_editorArea->setCurrentWidget(m_editorContent);
    } else {
        m_editorArea->setCurrentWidget(m_emptyState);
    }
}

void NoteView::setEditing(bool isEditing)
{
    // handleSelectionChange() sets the member directly instead, since it still has tabs to update
    // before its own refresh().
    m_isEditing = isEditing;
    refresh();
}

void NoteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events repeat whenever the pane comes back. restoreSelectionTab() cuts the tabs down to
    // the open note, so running it again would lose the others.
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    restoreSelectionTab();
}

void NoteView::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, such as minimizing, and saves nothing. When
    // only the pane is switched, the window is still visible and the last test fails.
    QWidget::hideEvent(event);
    // Only when the window goes: leaving the pane is the shell's to handle.
    if (!event->spontaneous() && window() && !window()->isVisible())
        m_model.saveSelectedNoteNow();
}

}
