/*
 * Shows one group's title and turns clicks, context menu requests and file drags into calls of its
 * `on…` callbacks, each of which may be left unset. Heading, collapsed state and colors are fixed
 * by the constructor, so showing a change in them takes a new widget. A drag does not highlight
 * the header by itself: it is reported through `onTargetedChanged`, and the highlight appears once
 * `setTargeted` is called in answer.
 */
#include "notes/ui/notes_sidebar_section_header.h"

#include "platform/file_drop.h"
#include "platform/symbol_icons.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace qm {

namespace {
constexpr qreal kTitlePointSize = 14;
constexpr qreal kHighlightOpacity = 0.25;
constexpr qreal kCornerRadius = 4;

QLabel* makeLabel(const QString& text, const ThemeColors& colors, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Left to itself, QLabel guesses the format, and a title such as "<b>x</b>" would lose its
    // tags and turn bold.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colors.tabText);
    label->setPalette(palette);
    return label;
}
}

NotesSidebarSectionHeader::NotesSidebarSectionHeader(const std::optional<NoteHeading>& heading, bool hasNotes,
                                                     bool isCollapsed, const ThemeColors& colors, QWidget* parent)
    : QWidget(parent)
    , m_heading(heading)
    , m_colors(colors)
{
    setAcceptDrops(true);
    FileDrop::setTakesFileDrops(this);
    setAttribute(Qt::WA_Hover);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);

    // "Unsorted" can't be collapsed: `m_collapse` stays null here whatever `hasNotes` says, as it
    // does for a heading without notes.
    if (!m_heading) {
        setAccessibleName(QStringLiteral("Unsorted"));
        row->addWidget(makeLabel(QStringLiteral("Unsorted"), colors, this));
        row->addStretch(1);
        return;
    }

    setAccessibleName(m_heading->title);
    row->setSpacing(6);
    auto* symbol = new QLabel(this);
    symbol->setFixedWidth(18);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(SymbolIcons::icon(QStringLiteral("folder"), colors.tabText).pixmap(16, 16));
    row->addWidget(symbol);

    QLabel* title = makeLabel(m_heading->title, colors, this);
    QFont font = title->font();
    font.setPointSizeF(kTitlePointSize);
    title->setFont(font);
    // One line: a long title is cut at the column's edge rather than widening it.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The stretch gives the title all spare width, which keeps the button at the right edge.
    row->addWidget(title, 1);

    if (hasNotes) {
        m_collapse = new QToolButton(this);
        m_collapse->setAutoRaise(true);
        m_collapse->setFixedSize(24, 24);
        m_collapse->setIconSize(QSize(14, 14));
        // A click on the button leaves the keyboard focus where it was.
        m_collapse->setFocusPolicy(Qt::NoFocus);
        // Text and icon name what a click will do, not the present state: a collapsed group gets
        // "Show notes" and a plus.
        const QString help = isCollapsed ? QStringLiteral("Show notes") : QStringLiteral("Hide notes");
        m_collapse->setToolTip(help);
        m_collapse->setAccessibleName(help);
        m_collapse->setIcon(
            SymbolIcons::icon(isCollapsed ? QStringLiteral("plus") : QStringLiteral("minus"), colors.tabText));
        connect(m_collapse, &QToolButton::clicked, this, [this] {
            if (onToggleCollapsed)
                onToggleCollapsed();
        });
        row->addWidget(m_collapse);
    }
}

void NotesSidebarSectionHeader::setTargeted(bool targeted)
{
    // Repeated calls with the same value cost no repaint.
    if (targeted == m_isTargeted)
        return;
    m_isTargeted = targeted;
    update();
}

void NotesSidebarSectionHeader::paintEvent(QPaintEvent*)
{
    if (!m_isTargeted)
        return;
    // Children are painted after their parent, so the highlight lies behind the title and the
    // button.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor highlight = m_colors.tabSelected;
    highlight.setAlphaF(float(kHighlightOpacity));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, highlight);
}

void NotesSidebarSectionHeader::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_heading && onContextMenu) {
        onContextMenu(event->globalPos());
        event->accept();
        return;
    }
    // An ignored event goes on to the parent widget, which can then answer for "Unsorted" or for a
    // header without a callback.
    event->ignore();
}

// Enter, move and drop events all derive from QDropEvent, so one check serves the three. The
// action is set to copy whatever the source proposed, so the source is not told that its files
// were moved.
bool NotesSidebarSectionHeader::acceptFileDrag(QDropEvent* event)
{
    if (!FileDrop::isFileDrop(event->mimeData())) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void NotesSidebarSectionHeader::reportTargeted(bool targeted)
{
    if (onTargetedChanged)
        onTargetedChanged(targeted);
}

void NotesSidebarSectionHeader::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptFileDrag(event))
        reportTargeted(true);
}

// Asked again on each move, since the proposed action can change during the drag, for example with
// a modifier key.
void NotesSidebarSectionHeader::dragMoveEvent(QDragMoveEvent* event) { acceptFileDrag(event); }

void NotesSidebarSectionHeader::dragLeaveEvent(QDragLeaveEvent*) { reportTargeted(false); }

// Of several files only the first is taken.
void NotesSidebarSectionHeader::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the end of the targeting is reported here, before
    // the check that may return early.
    reportTargeted(false);
    if (!acceptFileDrag(event))
        return;
    // `constFirst` needs a non-empty list, so this relies on the file check just passed for the
    // same data.
    if (onDrop)
        onDrop(FileDrop::fileURLs(event->mimeData()).constFirst());
}

}
