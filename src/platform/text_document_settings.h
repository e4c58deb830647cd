#pragma once

class QTextDocument;

namespace qm {

// Sets `to` up as `from` is: default font, text option and cursor movement,
// margin, block limit and undo; for a fresh document taking another's place.
void copyTextDocumentSettings(const QTextDocument& from, QTextDocument& to);

}
