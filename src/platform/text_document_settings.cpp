/*
 * Copies settings from one document to another, one property at a time, with undo last.
 */
#include "platform/text_document_settings.h"

#include <QTextDocument>
#include <QTextOption>

namespace qm {

void copyTextDocumentSettings(const QTextDocument& from, QTextDocument& to)
{
    to.setDefaultFont(from.defaultFont());
    to.setDefaultTextOption(from.defaultTextOption());
    to.setDefaultCursorMoveStyle(from.defaultCursorMoveStyle());
    to.setDocumentMargin(from.documentMargin());
    to.setMaximumBlockCount(from.maximumBlockCount());
    // Has to follow setMaximumBlockCount(), which turns undo off as a side effect.
    to.setUndoRedoEnabled(from.isUndoRedoEnabled());
}

}
