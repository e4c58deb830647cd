#pragma once

namespace qm {

class TabItem;

// What assistive tools see of a tab: the tab with two buttons inside, its
// title and its close button, though neither is a widget of its own.
namespace TabItemAccessible {

// Lets Qt describe tabs this way; the first call does it, later ones nothing.
void install();
// Tells assistive tools, when one listens, that the buttons' names changed.
void notifyNamesChanged(TabItem* item);
// Tells them which of the two buttons has the keyboard.
void notifyFocus(TabItem* item);

}

}
