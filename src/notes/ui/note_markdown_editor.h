#pragma once

#include "notes/document/note_document.h"
#include "notes/document/text_edit.h"
#include "notes/ui/note_text_view_host.h"
#include "state/theme_colors.h"


#include <functional>
#include <optional>

namespace qm {

class MarkdownTextView;
class NoteEditorFormatting;
class NoteSearchModel;

// The Markdown source editor of the open note: a MarkdownTextView and what
// drives it. Every keystroke goes into the note document at once as a user
// edit, with the note's own line endings kept. The view takes the document's
// text only when the workspace replaced it (a new revision) or another note
// is shown, and then starts a fresh undo history; a tick in the preview
// reaches it as one undoable change. Find, focus and formatting requests
// meant for its note are carried out here.
class NoteMarkdownEditor : public NoteTextViewHost {
    Q_OBJECT
public:
    static constexpr double baseFontSize = 14;

    NoteMarkdownEditor(NoteDocument& document, NoteEditorFormatting& formatting, NoteSearchModel& search,
                       const QString& documentID, const ThemeColors& colors, double fontScale,
                       QWidget* parent = nullptr);
    ~NoteMarkdownEditor() override;

    // The note shown (its standardized file path). Another note loads its
    // text, clears the undo history and runs the current find request again.
    const QString& documentID() const { return m_documentID; }
    void setDocumentID(const QString& documentID);

    // The editor's text color and background come from the theme.
    void setColors(const ThemeColors& colors);
    // The monospaced system font at 14 points times the zoom factor.
    void setFontScale(double fontScale);

    // Called after each user edit (the workspace schedules its save).
    std::function<void()> onUserEdit;

    MarkdownTextView* textView() const { return m_textView; }

    // Where the user is in the note: the selection and where the first
    // paragraph on screen starts, as positions in the note's text.
    struct Place {
        // A top paragraph that is the caret's.
        static constexpr int caretBlock = -1;
        int anchor = 0;
        int position = 0;
        int top = 0;
    };
    Place place() const;
    // Puts the selection back and, once the view is shown at its size, that
    // block at the top; a long note being filled in gets it once whole.
    void restorePlace(const Place& place);
    // The note's line `line` (counted as the preview counts them) at the top, the caret at its start.
    void showSourceLine(int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    // The long note is whole in the view: the place and the find that waited for it.
    void textFilled();
    // Whether the view shows `text` already.
    bool isShowing(const QString& text) const;
    void showPreviewEdit(const NoteDocument::Change& change);
    void textViewContentsChanged(int position, int removed, int added);

    // Runs an editing operation on the note's text and the view's selection
    // and makes its result one undoable step of the view.
    bool perform(const std::function<std::optional<TextEdit>(QStringView, TextRange)>& operation);
    void showPendingTopBlock();

    void applySearchRequest();
    void applyFocusRequest() override;
    void applyFormattingRequest();

    NoteDocument& m_document;
    NoteEditorFormatting& m_formatting;
    NoteSearchModel& m_search;
    MarkdownTextView* m_textView;
    QString m_documentID;

    // While the view fills in: the text it reads, and where to go once it is whole.
    QString m_fillText;
    std::optional<Place> m_placeAfterFill;
    bool m_isUpdatingTextView = false;
    std::optional<int> m_lastRevision;
    std::optional<double> m_lastFontScale;
    // The block to show at the top once the view has its size.
    std::optional<int> m_pendingTopBlock;
};

}
