#pragma once

#include "platform/result.h"
#include "notes/workspace/note_tree_item.h"

#include <QStringList>

namespace qm {

// Lists the notes under `folder` into a tree sorted in scan order. Hidden
// entries and symbolic links are skipped. An entry or subfolder that cannot be
// examined, or whose name is not valid text, adds "<name>: <reason>" to
// `warnings` and the scan goes on; only a
// failure to list `folder` itself fails the scan.
// A note that a case-only rename cut short left under its hidden name is
// first moved to the name it was going to, and its path added to `restored`.
Result<QList<NoteTreeItem>> scanNoteFolder(const QString& folder, QStringList& warnings,
                                           QStringList* restored = nullptr);

}
