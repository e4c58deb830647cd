/*
 * A tab is two buttons laid over each other in a fixed frame: a label button that covers the whole
 * tab and a close button raised above its trailing edge. setContent stores the title, flags and
 * colours, which both paint passes read: the tab paints its background and separator, and the
 * label button calls back into the tab to paint the title and dot. Clicks leave through the tab's
 * two callbacks. An accessibility factory gives the tab and its buttons their roles and reads the
 * selection from the tab itself.
 */
#include "notes/ui/note_tab_item.h"

#include "platform/symbol_icons.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace qm {

namespace {
constexpr int kLeadingPadding = 14;
// Equals the close button's frame plus its trailing padding, 32 + 4, so the title's room ends
// where the close button starts, at 144 of 180.
constexpr int kTrailingPadding = 36;
constexpr int kDotSpacing = 6;
constexpr int kDotSize = 6;
constexpr int kCloseFrame = 32;
constexpr int kCloseTrailingPadding = 4;
constexpr int kCloseSymbolSize = 10;
// Inside its frame the cross keeps 12 free on its trailing side and 10 above and below.
constexpr int kCloseSymbolTrailingPadding = 12;
}

namespace {

// Whether the part of a tab lies wholly outside the visible stretch of the
// scrolled tab row: assistive tools must not take it as on screen.
bool isScrolledOut(const QWidget* part)
{
    // Only the nearest scroll area counts. Both rectangles are compared in global coordinates,
    // because the part and the viewport have different parents; a part that is cut but still
    // partly visible counts as on screen.
    for (const QWidget* ancestor = part->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor)) {
            const QWidget* viewport = area->viewport();
            const QRect visible(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
            return !visible.intersects(QRect(part->mapToGlobal(QPoint(0, 0)), part->size()));
        }
    }
    return false;
}

// A tab's part: the tab itself, its label (a page tab) or its close button.
class NoteTabPartAccessible : public QAccessibleWidget {
public:
    NoteTabPartAccessible(QWidget* part, QAccessible::Role role)
        : QAccessibleWidget(part, role)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Only the label carries the selection; the tab and the close button keep the plain widget
        // state.
        if (auto* label = qobject_cast<NoteTabButton*>(widget())) {
            state.selectable = true;
            state.selected = label->item()->isSelected();
        }
        if (isScrolledOut(widget()))
            state.offscreen = true;
        return state;
    }
    QStringList actionNames() const override
    {
        return qobject_cast<QAbstractButton*>(widget()) ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override
    {
        // The tab itself is no button, so it has no press action. A press goes through click() and
        // so reaches the callbacks by the same signal as the mouse.
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button && actionName == pressAction() && button->isEnabled())
            button->click();
    }
};

// Qt asks with the object's own class name first and then with those of its base classes. The
// label button is therefore matched by its own name before the QAbstractButton case could take it
// for a close button.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(NoteTabButton::staticMetaObject.className()))
        return new NoteTabPartAccessible(widget, QAccessible::PageTab);
    if (className == QLatin1String(NoteTabItem::staticMetaObject.className()))
        return new NoteTabPartAccessible(widget, QAccessible::Client);
    // The close button has no class of its own for the factory to find.
    if (className == QLatin1String("QAbstractButton") && qobject_cast<NoteTabItem*>(object->parent()))
        return new NoteTabPartAccessible(widget, QAccessible::Button);
    return nullptr;
}

}

NoteTabButton::NoteTabButton(NoteTabItem* item)
    : QAbstractButton(item)
    , m_item(item)
{
    // Installing it again is ignored.
    QAccessible::installFactory(accessibleFactory);
    // Reached with the Tab key, while a mouse click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void NoteTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The label lies at the tab's origin with the tab's size, so the tab's coordinates hold here
    // unchanged.
    m_item->paintLabel(painter, rect());
}

bool NoteTabButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The 6 by 6 dot is hard to hit, so its tooltip area is widened by 3 on each side to 12 by
        // 12.
        if (m_item->showsUnsavedDot() && m_item->unsavedDotRect().adjusted(-3, -3, 3, 3).contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Unsaved changes"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractButton::event(event);
}

namespace {

class NoteTabCloseButton : public QAbstractButton {
public:
    explicit NoteTabCloseButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setToolTip(QStringLiteral("Close Note"));
        setAccessibleName(QStringLiteral("Close Note"));
        setFixedSize(kCloseFrame, kCloseFrame);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int top = (kCloseFrame - kCloseSymbolSize) / 2;
        // The symbol's left edge is 32 - 12 - 10 = 10 and its top (32 - 10) / 2 = 11.
        const QRect symbol(kCloseFrame - kCloseSymbolTrailingPadding - kCloseSymbolSize, top, kCloseSymbolSize,
                           kCloseSymbolSize);
        icon().paint(&painter, symbol);
    }
};

}

NoteTabItem::NoteTabItem(QWidget* parent)
    : QWidget(parent)
    , m_select(new NoteTabButton(this))
    , m_close(new NoteTabCloseButton(this))
{
    setFixedSize(tabWidth, tabHeight);
    m_select->setGeometry(0, 0, tabWidth, tabHeight);
    m_close->move(tabWidth - kCloseTrailingPadding - kCloseFrame, (tabHeight - kCloseFrame) / 2);
    // The label button covers this area too; the close button must be on top to receive the
    // clicks.
    m_close->raise();

    // The callbacks are looked up at each click, so they may be set or replaced after
    // construction.
    connect(m_select, &QAbstractButton::clicked, this, [this] {
        if (onSelect)
            onSelect();
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
}

void NoteTabItem::setContent(const QString& title, bool isSelected, bool showsUnsavedDot, const ThemeColors& colors,
                             const QColor& separatorColor)
{
    // Both comparisons need the old values, so they come before the fields are overwritten. The
    // null check gives the button its icon on the first call even when the colour equals the
    // default.
    const bool colorsChanged = colors.tabText != m_colors.tabText || m_close->icon().isNull();
    const bool selectionChanged = isSelected != m_isSelected;
    m_title = title;
    m_isSelected = isSelected;
    m_showsUnsavedDot = showsUnsavedDot;
    m_colors = colors;
    m_separatorColor = separatorColor;

    if (selectionChanged) {
        QAccessible::State changed;
        // The event marks which state changed, not its new value. It is sent after m_isSelected is
        // stored, since a listener reads the value back through the tab.
        changed.selected = true;
        QAccessibleStateChangeEvent event(m_select, changed);
        QAccessible::updateAccessibility(&event);
    }
    m_select->setAccessibleName(showsUnsavedDot ? title + QStringLiteral(", unsaved changes") : title);
    if (colorsChanged)
        m_close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), colors.tabText));
    update();
    m_select->update();
}

int NoteTabItem::titleRoom() const
{
    // 180 - 14 - 36 leaves 130 for the title, or 118 with the dot and its spacing.
    return tabWidth - kLeadingPadding - kTrailingPadding - (m_showsUnsavedDot ? kDotSpacing + kDotSize : 0);
}

QString NoteTabItem::shownTitle() const { return fontMetrics().elidedText(m_title, Qt::ElideRight, titleRoom()); }

QRect NoteTabItem::unsavedDotRect() const
{
    const int titleWidth = fontMetrics().horizontalAdvance(shownTitle());
    // The dot follows the shown title, not the edge: a title that fills its 118 puts it at 14 +
    // 118 + 6 = 138, ending at 144 where the close button begins.
    return {kLeadingPadding + titleWidth + kDotSpacing, (tabHeight - kDotSize) / 2, kDotSize, kDotSize};
}

void NoteTabItem::paintLabel(QPainter& painter, const QRect& area) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter belongs to the label button; the tab's font is set because the title was
    // measured and cut with it.
    painter.setFont(font());
    painter.setPen(m_isSelected ? m_colors.text : m_colors.tabText);
    const QRect titleRect(kLeadingPadding, 0, titleRoom(), area.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
    if (m_showsUnsavedDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colors.tabText);
        painter.drawEllipse(unsavedDotRect());
    }
}

void NoteTabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_isSelected)
        painter.fillRect(rect(), m_colors.editorBackground);
    painter.fillRect(QRect(tabWidth - 1, 0, 1, tabHeight), m_separatorColor);
}

}
