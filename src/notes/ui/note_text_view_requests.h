#pragma once

#include <QString>

class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace qm {

class NoteEditorFormatting;
class NoteSearchModel;
struct NoteSearchRequest;

// How the notes' text views carry out the one-shot requests of the models.
namespace NoteTextViewRequests {

// Runs a find request over the view's whole text, selects and reveals the
// chosen match without taking the focus, and publishes the counts.
void perform(NoteSearchModel& search, const NoteSearchRequest& request, QPlainTextEdit* view);
void perform(NoteSearchModel& search, const NoteSearchRequest& request, QTextEdit* view);

// Gives the keyboard focus to `view` once it is shown, when the window asked for this note.
void applyFocusRequest(NoteEditorFormatting& formatting, QWidget* view, const QString& documentID);

}

}
