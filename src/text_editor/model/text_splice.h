#pragma once

#include <QString>
#include <QStringView>

namespace qm {

// Replaces `removed` units at `position` by `inserted`, moving whichever side
// of the edit is shorter: QString always moves what follows the edit, nearly
// the whole text for a keystroke near the start of a large file, while units
// taken at the front, or added into room there, only move its start.
void replaceMovingTheShorterSide(QString& text, qsizetype position, qsizetype removed, QStringView inserted);

}
