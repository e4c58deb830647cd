#pragma once

#include <QString>

#include <QStringView>

class QTextEdit;
class QWidget;

namespace qm {

class NoteEditorFormatting;
class NoteSearchModel;
class SoftBreakPlainTextEdit;
struct NoteSearchRequest;

// How the notes' text views carry out the one-shot requests of the models.
namespace NoteTextViewRequests {

// Runs a find request over the whole text, selects and reveals the chosen
// match without taking the focus, and publishes the counts. The source view
// is searched in the note's text, `noteText`, which its soft breaks do not cut;
// the preview in its own.
void perform(NoteSearchModel& search, const NoteSearchRequest& request, SoftBreakPlainTextEdit* view,
             QStringView noteText);
void perform(NoteSearchModel& search, const NoteSearchRequest& request, QTextEdit* view);

// Gives the keyboard focus to `view` once it is shown, when the window asked for this note.
void applyFocusRequest(NoteEditorFormatting& formatting, QWidget* view, const QString& documentID);

}

}
