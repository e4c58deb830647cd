#pragma once

class QAbstractScrollArea;

namespace qm {

namespace FileDrop {

// Makes a text view leave drags of files to the window, which opens them,
// instead of taking them as text. Other drags reach the view as usual.
void leaveToWindow(QAbstractScrollArea* view);

}

}
