/*
 * Keeps the editor font size and signals each set. Zooming stops at the limits (47 plus 2 gives
 * 48), while setFontSize() takes its value unclamped.
 */
#include "state/zoom_state.h"

#include <algorithm>

namespace qm {

void ZoomState::setFontSize(double size)
{
    m_fontSize = size;
    emit fontSizeChanged(size);
}

void ZoomState::zoomIn() { setFontSize(std::min(m_fontSize + step, maximumFontSize)); }

void ZoomState::zoomOut() { setFontSize(std::max(m_fontSize - step, minimumFontSize)); }

void ZoomState::actualSize() { setFontSize(defaultFontSize); }

}
