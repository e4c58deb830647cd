#pragma once

class QWidget;

namespace qm {

// Whether a widget's pane is the one on screen. The root view marks each pane;
// a widget outside any marked pane counts as active. Marking a pane sends a
// PaneActivityChange event to every widget inside it so views can react
// (the editors hide their scroll views while inactive).
namespace PaneActivity {

bool isPaneActive(const QWidget* widget);
void setPaneActive(QWidget* pane, bool active);
// The event type views receive when their pane's activity changes.
int changeEventType();

}

}
