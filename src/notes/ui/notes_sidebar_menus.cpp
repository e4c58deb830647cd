/*
 * Builds the context menus of a note and of a heading and connects each entry either to the
 * workspace model or to a callback of the caller. The model is read while the menu is built, for
 * enabled and checked states, and changed only when an entry is triggered. The entries hold the
 * model by reference, so it must outlive the menu, while paths, ids and callbacks are copied into
 * them. Showing the menu is left to the caller.
 */
#include "notes/ui/notes_sidebar_menus.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/notes_workspace_model.h"
#include "platform/symbol_icons.h"

#include <QMenu>

namespace qm {

namespace NotesSidebarMenus {

namespace {

// Qt draws "&&" as one "&": "R&D" becomes "R&&D" here and shows as "R&D".
QString menuText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

// The action belongs to `menu`. Its icon is made in the color of this moment, so a menu kept over
// a theme change keeps the old one.
QAction* addEntry(QMenu* menu, const QString& title, const QString& symbol, const ThemeColors& colors)
{
    QAction* action = menu->addAction(menuText(title));
    if (!symbol.isEmpty())
        action->setIcon(SymbolIcons::icon(symbol, colors.tabText));
    return action;
}

// "Move Up" and "Move Down", each enabled only where the move is possible.
void addMoveEntries(QMenu* menu, const ThemeColors& colors, const std::function<bool(int)>& canMove,
                    const std::function<void(int)>& move)
{
    // One offset serves both calls: -1 for up and 1 for down go to `canMove` now and to `move` on
    // a trigger.
    const std::pair<QString, int> entries[] = {{QStringLiteral("Move Up"), -1}, {QStringLiteral("Move Down"), 1}};
    for (const auto& [title, offset] : entries) {
        QAction* action = addEntry(menu, title, offset < 0 ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"),
                                   colors);
        // `canMove` is asked here and not kept; `move` is copied into the connection, so it must
        // own whatever it needs later.
        action->setEnabled(canMove(offset));
        // An init-capture: clang 14 cannot capture a structured binding.
        QObject::connect(action, &QAction::triggered, menu, [move, offset = offset] { move(offset); });
    }
}

// The groups a note can go to; the one it is in is checked, and choosing it
// still assigns the note again.
void addMoveToEntries(QMenu* menu, NotesWorkspaceModel& model, const QString& path)
{
    // Assignments are looked up by the path's key, not the path itself; a note without an entry is
    // unsorted.
    const auto entry = model.noteAssignments().constFind(NotePaths::key(path));
    const bool isUnsorted = entry == model.noteAssignments().constEnd();
    const auto addGroup = [&](const QString& title, const NoteOrdering::HeadingFilter& heading) {
        QAction* action = menu->addAction(menuText(title));
        action->setCheckable(true);
        // `isUnsorted` is tested first because the end iterator has no value to read. An unsorted
        // note checks "Unsorted" alone.
        action->setChecked(heading ? !isUnsorted && entry.value() == *heading : isUnsorted);
        // Runs after this function has returned, hence the copies of `path` and `heading`; no
        // heading makes the note unsorted.
        QObject::connect(action, &QAction::triggered, menu,
                         [&model, path, heading] { model.assignNote(path, heading); });
    };
    addGroup(QStringLiteral("Unsorted"), std::nullopt);
    if (!model.headings().isEmpty())
        menu->addSeparator();
    for (const NoteHeading& heading : model.headings())
        addGroup(heading.title, heading.id);
}

}

QMenu* noteMenu(NotesWorkspaceModel& model, const QString& path, const NoteActions& actions,
                const ThemeColors& colors, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The callback is copied out of `actions`, which may be gone by the time the entry is chosen.
    // An empty one leaves the entry enabled but without effect.
    QObject::connect(addEntry(menu, QStringLiteral("Rename\u2026"), QStringLiteral("pencil"), colors),
                     &QAction::triggered, menu, [rename = actions.rename, path] {
                         if (rename)
                             rename(path);
                     });
    QObject::connect(addEntry(menu, QStringLiteral("Delete"), QStringLiteral("trash"), colors), &QAction::triggered,
                     menu, [remove = actions.remove, path] {
                         if (remove)
                             remove(path);
                     });
    menu->addSeparator();
    addMoveEntries(menu, colors, [&model, path](int offset) { return model.canMoveNote(path, offset); },
                   [&model, path](int offset) { model.moveNote(path, offset); });
    menu->addSeparator();
    QMenu* moveTo = menu->addMenu(QStringLiteral("Move to"));
    addMoveToEntries(moveTo, model, path);
    return menu;
}

QMenu* headingMenu(NotesWorkspaceModel& model, const NoteHeading& heading,
                   const std::function<void(const NoteHeading&)>& rename, const ThemeColors& colors,
                   QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Copied so that the entries don't depend on `heading` staying alive. "Rename Heading…" takes
    // a copy of the whole heading, with the title it had when the menu was built.
    const QUuid id = heading.id;
    addMoveEntries(menu, colors, [&model, id](int offset) { return model.canMoveHeading(id, offset); },
                   [&model, id](int offset) { model.moveHeading(id, offset); });
    menu->addSeparator();
    QObject::connect(addEntry(menu, QStringLiteral("Rename Heading\u2026"), QStringLiteral("pencil"), colors),
                     &QAction::triggered, menu, [rename, heading] {
                         if (rename)
                             rename(heading);
                     });
    // At once, without asking: the notes only become unsorted.
    QObject::connect(addEntry(menu, QStringLiteral("Delete Heading"), QStringLiteral("trash"), colors),
                     &QAction::triggered, menu, [&model, id] { model.deleteHeading(id); });
    return menu;
}

}

}
