/*
 * Presents a tab to assistive tools as a parent with two buttons, though only the tab is a widget.
 * Qt calls the factory that install registers, which makes a TabInterface; this makes a
 * PartInterface for each button on demand and keeps its id. The parts hold no state of their own:
 * names, rectangles and focus are read from the TabItem, and a press goes to its trigger. The
 * notify functions name a button by its child index, so the index order is shared by all of them.
 */
#include "text_editor/ui/tab_item_accessible.h"

#include "text_editor/ui/tab_item.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <array>

namespace qm::TabItemAccessible {

namespace {

// The order here is the child index that tools see, and indexOf must agree with it: title 0, close
// 1.
constexpr std::array kParts{TabItem::Part::title, TabItem::Part::close};

// Part::none would come out as 0, the title, so callers rule it out first.
int indexOf(TabItem::Part part) { return part == TabItem::Part::close ? 1 : 0; }

// The title or the close button: a button that exists only in the tab's drawing.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartInterface(TabItem* item, TabItem::Part part)
        : m_item(item)
        , m_part(part)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The class has two bases at different addresses, and a void pointer can't be adjusted
        // later, so the cast to the action base has to happen here.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // A tool may hold this interface longer than the tab lives. The QPointer turns null when the
    // tab is destroyed, and the methods that read the tab test it.
    bool isValid() const override { return !m_item.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_item ? m_item->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_item.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text text) const override
    {
        if (!m_item)
            return {};
        // The close button's help text is its name, as its tooltip says.
        if (text == QAccessible::Name || (text == QAccessible::Description && m_part == TabItem::Part::close))
            return m_item->partName(m_part);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_item)
            return {};
        const QRect local = m_item->partRect(m_part);
        // Tools work in screen coordinates, while partRect gives the tab's own.
        return {m_item->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_item)
            return state;
        // Starts from the tab's state, so that what holds for the whole tab holds for the button
        // too. Focus is then overwritten: when the tab has the keyboard, only the button it is on
        // says so.
        if (const QAccessibleInterface* tab = parent())
            state = tab->state();
        state.focusable = true;
        state.focused = m_item->hasFocus() && m_item->focusedPart() == m_part;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (m_item && name == pressAction())
            m_item->trigger(m_part);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TabItem> m_item;
    TabItem::Part m_part;
};

class TabInterface : public QAccessibleWidget {
public:
    explicit TabInterface(TabItem* item)
        : QAccessibleWidget(item)
    {
    }
    ~TabInterface() override
    {
        // The parts were registered under ids and name no object whose end could remove them, so
        // the tab's interface deletes them itself. An id of 0 marks a part that was never asked
        // for.
        for (const QAccessible::Id id : m_partIDs) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return int(kParts.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Made when first asked for and kept while the tab lives, so a tool
        // holding one keeps talking to the same button.
        if (m_partIDs[index] == 0)
            m_partIDs[index] = QAccessible::registerAccessibleInterface(new PartInterface(item(), kParts[index]));
        return QAccessible::accessibleInterface(m_partIDs[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks only at parts already made: an interface that was never handed out can't be the
        // one asked about.
        for (int i = 0; i < childCount(); ++i) {
            if (m_partIDs[i] != 0 && QAccessible::accessibleInterface(m_partIDs[i]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates. Over a margin, a gap or the dot there is no
        // child.
        const TabItem::Part part = item()->partAt(item()->mapFromGlobal(QPoint(x, y)));
        return part == TabItem::Part::none ? nullptr : child(indexOf(part));
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!item()->hasFocus() || item()->focusedPart() == TabItem::Part::none)
            return nullptr;
        return child(indexOf(item()->focusedPart()));
    }

private:
    TabItem* item() const { return static_cast<TabItem*>(widget()); }

    // Mutable because the const child() fills it in on first use; starts as zeros, meaning not
    // made yet.
    mutable std::array<QAccessible::Id, kParts.size()> m_partIDs{};
};

QAccessibleInterface* makeInterface(const QString& key, QObject* object)
{
    // The key is the class name with its namespace, so renaming or moving TabItem means changing
    // this string, or tabs fall back to Qt's plain widget description. Null for other classes lets
    // Qt look further.
    if (key == QLatin1String("qm::TabItem") && object && object->isWidgetType())
        return new TabInterface(static_cast<TabItem*>(object));
    return nullptr;
}

}

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

void notifyNamesChanged(TabItem* item)
{
    // With no tool listening this returns at once, which keeps renames cheap in a strip of many
    // tabs.
    if (!QAccessible::isActive())
        return;
    // Both buttons are announced, as the tab's name is part of each. A change of the edited mark
    // alone alters only the title's.
    for (const TabItem::Part part : kParts) {
        QAccessibleEvent event(item, QAccessible::NameChanged);
        event.setChild(indexOf(part));
        QAccessible::updateAccessibility(&event);
    }
}

void notifyFocus(TabItem* item)
{
    if (!QAccessible::isActive() || !item->hasFocus() || item->focusedPart() == TabItem::Part::none)
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    // The event is sent for the tab with a child index, which Qt resolves through
    // TabInterface::child.
    event.setChild(indexOf(item->focusedPart()));
    QAccessible::updateAccessibility(&event);
}

}
