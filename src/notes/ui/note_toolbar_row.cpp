/*
 * Lays out the tab bar and the note buttons in one row and shows the state its owner passes in.
 * Clicks only call the owner's callbacks; what the row shows changes when setState or setColors is
 * called. The last state and colours are kept, so that the split button can be set back after a
 * click and the icons redrawn.
 */
#include "notes/ui/note_toolbar_row.h"

#include "notes/ui/note_tab_bar.h"
#include "platform/symbol_icons.h"
#include "state/theme_palette.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace qm {

namespace {

QToolButton* makeIconButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The buttons can be reached with the Tab key, but clicking one does not take the focus from
    // the note.
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(QSize(18, 18));
    return button;
}

void setHelp(QToolButton* button, const QString& help)
{
    // An icon button has no text, so the tooltip also serves as its name for assistive tools.
    button->setToolTip(help);
    button->setAccessibleName(help);
}

// A button with `leading` and `trailing` points of room on its sides.
void addPadded(QHBoxLayout* row, QWidget* widget, int leading, int trailing)
{
    row->addSpacing(leading);
    row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addSpacing(trailing);
}

}

NoteToolbarRow::NoteToolbarRow(QWidget* parent)
    : QWidget(parent)
    , m_tabBar(new NoteTabBar(this))
    , m_newNote(makeIconButton(this))
    , m_sidebar(makeIconButton(this))
    , m_splitView(makeIconButton(this))
    , m_rename(makeIconButton(this))
    , m_edit(new QPushButton(this))
    , m_editSpace(new QWidget(this))
{
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    row->addWidget(m_tabBar, 0, Qt::AlignVCenter);
    addPadded(row, m_newNote, 12, 12);
    // The stretch takes the spare width, which keeps the buttons after it at the trailing edge.
    row->addStretch(1);
    addPadded(row, m_sidebar, 8, 8);
    addPadded(row, m_splitView, 8, 8);
    // The rename button's room goes with it while it is hidden.
    auto* renameBox = new QWidget(this);
    auto* renameRow = new QHBoxLayout(renameBox);
    renameRow->setContentsMargins(8, 0, 8, 0);
    renameRow->addWidget(m_rename);
    m_rename->setParent(renameBox);
    row->addWidget(renameBox, 0, Qt::AlignVCenter);
    auto* editBox = new QWidget(this);
    auto* editRow = new QHBoxLayout(editBox);
    editRow->setContentsMargins(0, 0, 12, 0);
    editRow->addWidget(m_edit);
    m_edit->setParent(editBox);
    row->addWidget(editBox, 0, Qt::AlignVCenter);
    // Stands in for the edit button's box in split view, so the row then ends with 4 of room.
    m_editSpace->setFixedWidth(4);
    row->addWidget(m_editSpace);

    setHelp(m_newNote, QStringLiteral("New Note"));
    setHelp(m_rename, QStringLiteral("Rename Note"));
    m_splitView->setCheckable(true);
    // The name stays the same in both states; the tooltip and the description tell them apart.
    m_splitView->setAccessibleName(QStringLiteral("Side-by-Side Preview"));
    m_edit->setFocusPolicy(Qt::TabFocus);
    // Inside a dialog, Return must not press this button.
    m_edit->setAutoDefault(false);

    // Calling an empty std::function throws, so a callback that is not set is skipped.
    const auto call = [](const std::function<void()>& callback) {
        if (callback)
            callback();
    };
    connect(m_newNote, &QToolButton::clicked, this, [this, call] { call(onNewNote); });
    connect(m_sidebar, &QToolButton::clicked, this, [this, call] { call(onToggleSidebar); });
    // A click or an assistive tool's toggle asks; the button then shows the
    // window's state, not its own.
    connect(m_splitView, &QToolButton::toggled, this, [this, call](bool checked) {
        // The button already agrees with the window, so there is nothing to ask for.
        if (checked == m_state.isSplitView)
            return;
        // Setting the button back would emit toggled again. With the split view off, a click
        // checks the button, this unchecks it, and it is checked for good only when the owner
        // answers with setState.
        const QSignalBlocker quiet(m_splitView);
        m_splitView->setChecked(m_state.isSplitView);
        call(onToggleSplitView);
    });
    connect(m_rename, &QToolButton::clicked, this, [this, call] { call(onRename); });
    connect(m_edit, &QPushButton::clicked, this, [this, call] { call(onToggleEditing); });

    setState(m_state);
    // setState redraws the icons only when the split state changes, which it does not here, so the
    // first icons need their own call.
    refreshIcons();
}

void NoteToolbarRow::setState(const State& state)
{
    // Compared before m_state is overwritten, since only this flag changes an icon's shape.
    const bool splitIconChanged = state.isSplitView != m_state.isSplitView;
    m_state = state;
    setHelp(m_sidebar, state.isSidebarVisible ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));
    m_splitView->setToolTip(state.isSplitView ? QStringLiteral("Hide Side-by-Side Preview")
                                              : QStringLiteral("Show Editor and Preview Side by Side"));
    {
        // Showing the window's state is not a request, so toggled stays silent.
        const QSignalBlocker quiet(m_splitView);
        m_splitView->setChecked(state.isSplitView);
    }
    m_splitView->setAccessibleDescription(state.isSplitView ? QStringLiteral("On") : QStringLiteral("Off"));
    // The box is hidden rather than the button, so that its margins go too.
    m_rename->parentWidget()->setVisible(state.hasSelectedNote);
    // Without a selected note both the edit box and the narrow space are hidden; with one, exactly
    // one of them shows, depending on the split view.
    m_edit->parentWidget()->setVisible(state.hasSelectedNote && !state.isSplitView);
    m_editSpace->setVisible(state.hasSelectedNote && state.isSplitView);
    // The title names what a click leads to, not the current mode: while editing it reads Preview.
    const QString editTitle = state.isEditing ? QStringLiteral("Preview") : QStringLiteral("Edit");
    m_edit->setText(editTitle);
    m_edit->setAccessibleName(editTitle);
    if (splitIconChanged)
        refreshIcons();
}

void NoteToolbarRow::setColors(const ThemeColors& colors)
{
    m_colors = colors;
    ThemePalette::fillBackground(this, colors.tabBackground);
    // The icons are made for one colour, so new colours need new icons.
    refreshIcons();
}

void NoteToolbarRow::refreshIcons()
{
    const QColor color = m_colors.tabText;
    m_newNote->setIcon(SymbolIcons::icon(QStringLiteral("plus"), color));
    m_sidebar->setIcon(SymbolIcons::icon(QStringLiteral("sidebar.left"), color));
    m_splitView->setIcon(SymbolIcons::icon(
        m_state.isSplitView ? QStringLiteral("rectangle.split.2x1.fill") : QStringLiteral("rectangle.split.2x1"), color));
    m_rename->setIcon(SymbolIcons::icon(QStringLiteral("pencil"), color));
}

}
