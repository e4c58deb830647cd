/*
 * Builds the notes sidebar's widgets and routes events between them, the workspace model and the
 * notes window's handlers. The workspace feeds the search and the row model; the row model drives
 * the list and, through contentChanged, the empty state. A chosen note goes out through a handler,
 * and the selection shown comes back from the workspace instead of being set here. The list asks
 * for its group headers through makeHeader, and those headers report toggles, menus and drops
 * back. The cached theme colours must be loaded before a header, menu or icon is made from them.
 */
#include "notes/ui/notes_sidebar.h"

#include "notes/sidebar/notes_sidebar_item_model.h"
#include "notes/sidebar/notes_sidebar_search.h"
#include "notes/ui/note_tree_row_delegate.h"
#include "notes/ui/notes_sidebar_empty_state.h"
#include "notes/ui/notes_sidebar_list.h"
#include "notes/ui/notes_sidebar_menus.h"
#include "notes/ui/notes_sidebar_section_header.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/symbol_icons.h"
#include "state/theme_manager.h"
#include "state/theme_palette.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {
// The preferred width is 250; 190 and 340 bound what minimumSizeHint answers, and 340 is also set
// as the widget's hard limit.
constexpr int kMinimumWidth = 190;
constexpr int kIdealWidth = 250;
constexpr int kMaximumWidth = 340;
constexpr qreal kTitlePointSize = 13;

// The buttons show only an icon, so the help text doubles as the accessible name. The icon comes
// later, from applyTheme.
QToolButton* makeButton(const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

// With no frame drawn, what shows is the filled background, whose colour setSeparatorColor
// supplies.
QFrame* makeLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    return line;
}
}

// The row model is built from the search, so m_search must stay declared before m_rows: members
// are initialised in declaration order and destroyed in reverse.
NotesSidebar::NotesSidebar(ThemeManager& themeManager, NotesWorkspaceModel& model, QWidget* parent)
    : QWidget(parent)
    , m_themeManager(themeManager)
    , m_model(model)
    , m_search(std::make_unique<NotesSidebarSearch>(model))
    , m_rows(std::make_unique<NotesSidebarItemModel>(model, *m_search))
{
    setMaximumWidth(kMaximumWidth);
    setAccessibleName(QStringLiteral("Notes"));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    outer->addLayout(column, 1);
    m_trailingLine = makeLine(this);
    m_trailingLine->setFixedWidth(1);
    outer->addWidget(m_trailingLine);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 12);
    header->setSpacing(16);
    m_title = new QLabel(QStringLiteral("Notes"), this);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(kTitlePointSize);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    header->addWidget(m_title);
    header->addStretch(1);
    m_newNote = makeButton(QStringLiteral("New Note"), this);
    m_newHeading = makeButton(QStringLiteral("New Heading"), this);
    m_searchButton = makeButton(QStringLiteral("Search Notes"), this);
    for (QToolButton* button : {m_newNote, m_newHeading, m_searchButton})
        header->addWidget(button);
    column->addLayout(header);

    m_searchRow = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(12, 0, 12, 8);
    m_searchField = new QLineEdit(m_searchRow);
    m_searchField->setPlaceholderText(QStringLiteral("Search notes"));
    m_searchField->setAccessibleName(QStringLiteral("Search notes"));
    // Key presses reach the sidebar's eventFilter before the field, which is how Escape closes the
    // search.
    m_searchField->installEventFilter(this);
    searchLayout->addWidget(m_searchField);
    // Starts hidden to match m_isSearchPresented; a hidden row takes no space in the column.
    m_searchRow->hide();
    column->addWidget(m_searchRow);

    m_separator = makeLine(this);
    m_separator->setFixedHeight(1);
    column->addWidget(m_separator);

    // The empty state lies over the list, in the same cell.
    auto* listArea = new QGridLayout;
    listArea->setContentsMargins(0, 0, 0, 0);
    m_list = new NotesSidebarList(*m_rows, this);
    m_list->setAccessibleName(QStringLiteral("Notes list"));
    m_emptyState = new NotesSidebarEmptyState(this);
    listArea->addWidget(m_list, 0, 0);
    listArea->addWidget(m_emptyState, 0, 0);
    column->addLayout(listArea, 1);

    connect(m_newNote, &QToolButton::clicked, this, [this] { m_model.createNote(); });
    connect(m_newHeading, &QToolButton::clicked, this, [this] {
        if (onNewHeading)
            onNewHeading();
    });
    connect(m_searchButton, &QToolButton::clicked, this, &NotesSidebar::toggleSearch);
    // The search text is set only from here, so clearing the field is enough to end a search.
    connect(m_searchField, &QLineEdit::textChanged, m_search.get(), &NotesSidebarSearch::setSearchText);
    m_emptyState->onNewNote = [this] { m_model.createNote(); };

    // Must be set before applyTheme runs below: the list's constructor found makeHeader empty and
    // placed no headers, so the first ones come from applyTheme's rebuildHeaders.
    m_list->makeHeader = [this](const QModelIndex& index) { return makeHeader(index); };
    m_list->onChooseNote = [this](const QString& path) { chooseNote(path); };
    m_list->onReturn = [this](const QString& path) {
        if (onFocusEditor)
            onFocusEditor(path);
    };
    m_list->onDoubleClickNote = [this](const QString& path) {
        if (onRenameNote)
            onRenameNote(path);
    };
    m_list->onDeleteCommand = [this] { deleteSelectedNote(); };
    m_list->onNoteContextMenu = [this](const QString& path, const QPoint& position) {
        presentMenu(makeNoteContextMenu(path), position);
    };

    connect(m_rows.get(), &NotesSidebarItemModel::contentChanged, this, &NotesSidebar::contentDidChange);
    connect(&m_model, &NotesWorkspaceModel::selectedNoteURLChanged, this,
            [this] { m_list->showSelectedNote(m_model.selectedNoteURL()); });
    connect(&m_themeManager, &ThemeManager::currentThemeChanged, this, &NotesSidebar::applyTheme);

    applyTheme();
    // The signal reports only later changes, so the note already selected is shown once by hand.
    m_list->showSelectedNote(m_model.selectedNoteURL());
}

// The list goes first: its headers call back into the rows and the search.
NotesSidebar::~NotesSidebar() { delete m_list; }

QSize NotesSidebar::sizeHint() const { return {kIdealWidth, QWidget::sizeHint().height()}; }

// The layout's own need is raised to 190 and then capped at 340, so the minimum never exceeds the
// maximum set in the constructor: 120 gives 190, 230 stays 230, and 400 gives 340.
QSize NotesSidebar::minimumSizeHint() const
{
    const QSize needed = QWidget::minimumSizeHint();
    return {std::min(std::max(kMinimumWidth, needed.width()), kMaximumWidth), needed.height()};
}

void NotesSidebar::applyTheme()
{
    // Comes first because the icons, the new headers and the empty state below all read m_colors.
    m_colors = m_themeManager.currentColors();
    ThemePalette::apply(this, m_colors);
    ThemePalette::fillBackground(this, m_colors.tabBackground);

    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, m_colors.text);
    m_title->setPalette(titlePalette);

    QPalette listPalette = m_list->palette();
    // Setting all three groups keeps the list's background and text the same when the window is
    // inactive or the list disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        listPalette.setColor(group, QPalette::Base, m_colors.tabBackground);
        listPalette.setColor(group, QPalette::Text, m_colors.tabText);
    }
    m_list->setPalette(listPalette);
    m_list->rowDelegate().setColors(m_colors);

    m_newNote->setIcon(SymbolIcons::icon(QStringLiteral("doc.badge.plus"), m_colors.tabText));
    m_newHeading->setIcon(SymbolIcons::icon(QStringLiteral("folder.badge.plus"), m_colors.tabText));
    refreshSearchButton();
    // A header takes its colours when it is made, so the headers are replaced rather than
    // recoloured.
    m_list->rebuildHeaders();
    m_list->viewport()->update();
    contentDidChange();
}

void NotesSidebar::setSeparatorColor(const QColor& color)
{
    ThemePalette::fillBackground(m_separator, color);
    ThemePalette::fillBackground(m_trailingLine, color);
}

// Runs for new rows and for a new theme alike, since the empty state takes its texts and colours
// together.
void NotesSidebar::contentDidChange() { m_emptyState->setContent(m_rows->content(), m_colors); }

// ---- Search ----------------------------------------------------------------

void NotesSidebar::toggleSearch()
{
    // Flipped first because refreshSearchButton reads it. On closing, clearing the field emits
    // textChanged, which empties the search too.
    m_isSearchPresented = !m_isSearchPresented;
    m_searchRow->setVisible(m_isSearchPresented);
    if (m_isSearchPresented)
        m_searchField->setFocus(Qt::OtherFocusReason);
    else
        m_searchField->clear();
    refreshSearchButton();
}

// Sets the closed state outright instead of flipping it, so a second call leaves the search
// closed.
void NotesSidebar::closeSearch()
{
    m_isSearchPresented = false;
    m_searchRow->hide();
    m_searchField->clear();
    refreshSearchButton();
}

// The button names what a click will do next, so it offers "Close Search" while the field is
// shown.
void NotesSidebar::refreshSearchButton()
{
    const QString help = m_isSearchPresented ? QStringLiteral("Close Search") : QStringLiteral("Search Notes");
    m_searchButton->setToolTip(help);
    m_searchButton->setAccessibleName(help);
    m_searchButton->setIcon(SymbolIcons::icon(
        m_isSearchPresented ? QStringLiteral("xmark") : QStringLiteral("magnifyingglass"), m_colors.tabText));
}

bool NotesSidebar::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, which is valid only for key events. Returning true stops
    // Escape here, so the field does not handle it as well.
    if (watched == m_searchField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeSearch();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Rows --------------------------------------------------------------------

// Opening goes through the notes window; the selection shown follows the
// workspace, so a note that could not be opened leaves the previous one selected.
void NotesSidebar::chooseNote(const QString& path)
{
    if (path.isEmpty() || path == m_model.selectedNoteURL())
        return;
    if (onOpenNote)
        onOpenNote(path);
    // Arrow keys have already made the new row current when this runs. If the note was not opened,
    // selectedNoteURLChanged cannot be counted on to move the row back, so the selection is read
    // again here.
    m_list->showSelectedNote(m_model.selectedNoteURL());
}

void NotesSidebar::deleteSelectedNote()
{
    // Goes by the workspace's selection, not by the list's current row.
    if (m_model.hasSelectedNote() && onDeleteNote)
        onDeleteNote(m_model.selectedNoteURL());
}

QMenu* NotesSidebar::makeNoteContextMenu(const QString& path)
{
    NotesSidebarMenus::NoteActions actions;
    // Each handler is tested when its menu item is chosen, not when the menu is built, so one set
    // in between is still used.
    actions.rename = [this](const QString& note) {
        if (onRenameNote)
            onRenameNote(note);
    };
    actions.remove = [this](const QString& note) {
        if (onDeleteNote)
            onDeleteNote(note);
    };
    return NotesSidebarMenus::noteMenu(m_model, path, actions, m_colors, this);
}

QMenu* NotesSidebar::makeHeadingContextMenu(const NoteHeading& heading)
{
    const auto rename = [this](const NoteHeading& named) {
        if (onRenameHeading)
            onRenameHeading(named);
    };
    return NotesSidebarMenus::headingMenu(m_model, heading, rename, m_colors, this);
}

void NotesSidebar::presentMenu(QMenu* menu, const QPoint& globalPosition)
{
    // popup returns at once and leaves no caller to free the menu, so the menu deletes itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

// ---- Headers and drops ---------------------------------------------------------

QWidget* NotesSidebar::makeHeader(const QModelIndex& index)
{
    // No id means "Unsorted". The heading then stays empty, as it does when no section has the id,
    // and the header gets no collapse button handler or menu.
    const std::optional<QUuid> id = NotesSidebarItemModel::headingId(index);
    std::optional<NoteHeading> heading;
    for (const NotesSidebarHeadingSection& section : m_rows->content().sections) {
        if (id && section.heading.id == *id)
            heading = section.heading;
    }
    // Made without a parent; the list gives it one when placing it.
    auto* header = new NotesSidebarSectionHeader(heading, index.data(NotesSidebarItemModel::hasNotesRole).toBool(),
                                                 index.data(NotesSidebarItemModel::isCollapsedRole).toBool(), m_colors);
    // A header rebuilt in the middle of a drag takes over the highlight its predecessor showed.
    header->setTargeted(id ? m_targetedHeadingID == id : m_isUnsortedTargeted);
    // The id is captured by value, because the index and the section it came from may be gone
    // after the rows are rebuilt.
    header->onTargetedChanged = [this, id](bool targeted) { setTargeted(id, targeted); };
    header->onDrop = [this, id](const QUrl& file) { dropNote(file, id); };
    if (heading) {
        // A heading is found only when id is set, so *id has a value here.
        header->onToggleCollapsed = [this, id] { m_rows->toggleCollapsed(*id); };
        header->onContextMenu = [this, heading](const QPoint& position) {
            presentMenu(makeHeadingContextMenu(*heading), position);
        };
    }
    return header;
}

NotesSidebarSectionHeader* NotesSidebar::sectionHeader(const std::optional<QUuid>& headingId) const
{
    return qobject_cast<NotesSidebarSectionHeader*>(m_list->headerWidget(m_rows->headerIndex(headingId)));
}

// Only one heading is highlighted at a time: leaving any header clears it.
void NotesSidebar::setTargeted(const std::optional<QUuid>& headingId, bool targeted)
{
    // "Unsorted" has no id and so keeps a flag of its own. For headings one id is enough: when A
    // is targeted and B then reports true, the id becomes B and the loop below turns A off.
    if (!headingId)
        m_isUnsortedTargeted = targeted;
    else if (targeted)
        m_targetedHeadingID = headingId;
    else
        m_targetedHeadingID.reset();
    // A group that is not shown has no header and is skipped; makeHeader gives it the stored state
    // once it appears.
    if (NotesSidebarSectionHeader* unsorted = sectionHeader(std::nullopt))
        unsorted->setTargeted(m_isUnsortedTargeted);
    for (const NotesSidebarHeadingSection& section : m_rows->content().sections) {
        if (NotesSidebarSectionHeader* header = sectionHeader(section.heading.id))
            header->setTargeted(m_targetedHeadingID == section.heading.id);
    }
}

// The drop is taken at once; the note is assigned on the next turn of the
// event loop, once the drag is over. The workspace checks that the file is
// one of its notes and reports it when not.
void NotesSidebar::dropNote(const QUrl& file, const std::optional<QUuid>& target)
{
    // Gives an empty path when the URL is not a local file.
    const QString path = file.toLocalFile();
    // Path and target are copied, since the references end with this call. With the sidebar as
    // context, the timer does nothing if the sidebar is destroyed first. An empty target stands
    // for "Unsorted".
    QTimer::singleShot(0, this, [this, path, target] { m_model.assignNote(path, target); });
}

}
