#pragma once

#include "notes/ui/note_markdown_editor.h"
#include "state/theme_colors.h"

#include <QWidget>

#include <functional>
#include <optional>

class QSplitter;

namespace qm {

class NoteDocument;
class NoteEditorFormatting;
class NoteMarkdownPreview;
class NoteSearchModel;

// The editor area of the open note: its rendered preview, its Markdown
// source, or both side by side, each half at least 200 wide (the preview
// wider when its magnified text needs it). Another layout replaces the
// views; another note is shown by the views already there. The
// source editor of the same note opens where it was left (caret, selection,
// first line on screen), or, from the preview alone scrolled elsewhere, at
// the line the preview was showing.
class NoteEditorContent : public QWidget {
    Q_OBJECT
public:
    enum class Layout { preview, editor, sideBySide };
    static constexpr int minimumPaneWidth = 200;

    NoteEditorContent(NoteDocument& document, NoteEditorFormatting& formatting, NoteSearchModel& search,
                      QWidget* parent = nullptr);

    // Side by side wins over editing.
    static Layout layoutFor(bool isEditing, bool isSplit);

    void setContent(const QString& documentID, bool isEditing, bool isSplit, const ThemeColors& colors,
                    double fontScale);

    // After each user edit in the editor or the preview.
    std::function<void()> onUserEdit;

    Layout currentLayout() const { return m_layout; }
    NoteMarkdownEditor* editor() const { return m_editor; }
    NoteMarkdownPreview* preview() const { return m_preview; }
    // The side-by-side split; none in the other layouts.
    QSplitter* splitter() const { return m_splitter; }

private:
    // A line of a note, in the source editor or the preview.
    struct NoteLine {
        QString documentID;
        int line = 0;
    };
    // Where the source editor of a note was left.
    struct SourcePlace {
        QString documentID;
        NoteMarkdownEditor::Place place;
    };

    void build(Layout layout, const QString& documentID, const ThemeColors& colors, double fontScale);
    // What the views going away leave for the next ones; the line the preview
    // alone was scrolled to, if the user scrolled it.
    std::optional<NoteLine> keepPlace();
    void restorePlace(const QString& documentID, const std::optional<NoteLine>& previewLine);
    // Side by side, each half at least 200 wide, the preview wider when its text needs it.
    void applyPaneMinimums();
    void userEdited();

    NoteDocument& m_document;
    NoteEditorFormatting& m_formatting;
    NoteSearchModel& m_search;
    Layout m_layout = Layout::preview;
    ThemeColors m_colors;
    bool m_isBuilt = false;
    NoteMarkdownEditor* m_editor = nullptr;
    NoteMarkdownPreview* m_preview = nullptr;
    QSplitter* m_splitter = nullptr;
    std::optional<SourcePlace> m_sourcePlace;
    // The line the preview alone showed at the top when it opened.
    std::optional<NoteLine> m_previewStart;
};

}
