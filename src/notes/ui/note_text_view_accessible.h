#pragma once

#include <QAccessibleWidget>
#include <QString>

namespace qm {

// The accessibility of the notes' two text views: their text, caret and
// selection for screen readers, editing for the source editor, and the
// action "Toggle Checklist Item" while the caret is on a checklist line.
// Qt's own text-view interfaces are private, so this one is ours.
namespace NoteTextViewAccessible {

inline const QString toggleChecklistAction = QStringLiteral("Toggle Checklist Item");

// Makes Qt build these interfaces for the views; call it before making a view.
void install();

}

}
