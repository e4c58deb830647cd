#pragma once

#include "notes/workspace/note_error.h"

#include <QByteArray>
#include <QString>

namespace qm {

// All bytes of a file, or the system's description of why they could not be read.
NoteOutcome<QByteArray> readNoteFile(const QString& path);

}
