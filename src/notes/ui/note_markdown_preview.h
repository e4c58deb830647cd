#pragma once

#include "notes/document/text_range.h"
#include "notes/markdown/note_render_worker.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/markdown/rendered_line_cuts.h"
#include "notes/ui/note_text_view_host.h"
#include "notes/ui/preview_document_builder.h"
#include "notes/ui/preview_markdown_text_view.h"
#include "state/theme_colors.h"

#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class NoteDocument;
class NoteEditorFormatting;
class NoteSearchModel;

// The rendered preview of the open note: a PreviewMarkdownTextView and what
// drives it. It renders the note document when the workspace replaces its
// text or the colors change, and 300 ms after the last edit in the source
// editor, on a worker, swapping in only the lines that changed and keeping
// the scroll position. A long note is rendered on the worker every time and
// written into a document of its own on a worker, which then takes the
// view's place; until then the view keeps the note as it was shown, or, when
// the text was replaced (another note), shows its start. A tick on a checklist box changes that box in the
// note's Markdown and nothing else. Links open only as web or mail
// addresses. A preview beside the source editor leaves find and focus
// requests to it.
class NoteMarkdownPreview : public NoteTextViewHost {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultRerenderDelay{300};
    static constexpr double minimumMagnification = 0.5;
    static constexpr double maximumMagnification = 4.0;
    // Notes up to this many units are rendered and shown at once.
    static constexpr qsizetype longestRenderedAtOnce = 128 * 1024;

    NoteMarkdownPreview(NoteDocument& document, NoteEditorFormatting& formatting, NoteSearchModel& search,
                        const QString& documentID, bool isSecondary, const ThemeColors& colors, double fontScale,
                        QWidget* parent = nullptr);

    // The note shown (its standardized file path). Another note forgets the
    // last find request, so the current one runs again on it.
    const QString& documentID() const { return m_documentID; }
    void setDocumentID(const QString& documentID);

    // Text in the theme's editor text color on its editor background; a new
    // text color renders the note again.
    void setColors(const ThemeColors& colors);
    // Magnifies text and insets by the zoom factor, kept within 0.5 to 4.
    void setFontScale(double fontScale);
    double magnification() const { return m_magnification; }
    // Beside the source editor, which then handles find and focus requests.
    void setSecondary(bool isSecondary);

    // Called after the preview wrote a tick into the note.
    std::function<void()> onUserEdit;
    // Opens a link the user clicked; the system's handler unless replaced.
    std::function<void(const QUrl& url)> onOpenLink;

    void setRerenderDelay(std::chrono::milliseconds delay) { m_rerenderTimer.setInterval(delay); }
    // A render is waiting for its delay or running, or the view's next document is still being written.
    bool isRerenderPending() const
    {
        return m_rerenderTimer.isActive() || m_isRenderAwaited || m_isWholeRenderPending || m_next;
    }

    PreviewMarkdownTextView* textView() const { return m_textView; }

    // Wide enough for its magnified insets, a text column between them and
    // its scroll bar, so a narrow preview breaks no short word.
    QSize minimumSizeHint() const override;

    // The note's line shown at the top of the view; none before the first render.
    std::optional<int> firstVisibleSourceLine() const;

signals:
    // The text view shows a new rendering of the note.
    void rendered();

private:
    using Rendering = NoteRenderWorker::Rendering;

    // A rendering, the Markdown it came from and where a view cuts its long lines.
    struct Shown {
        std::shared_ptr<Rendering> rendering;
        QString markdown;
        RenderedLineCuts cuts;
    };
    // A long rendering on its way into the view, and what follows once it is in.
    struct Next {
        Shown shown;
        std::function<void()> after;
    };

    void render();
    void startWholeRender();
    void startRerender();
    void showRerender(const NoteRenderWorker::Result& result);
    // Shows `shown` whole: at once when short, else once its document is
    // built; then puts back the caret, and the reader's place with `keepPlace`.
    void showRendering(Shown shown, bool keepPlace, bool announce);
    void startBuilding();
    void showBuilt(QTextDocument* document, const std::shared_ptr<GuessedBlocks>& blocks);
    void stopBuilding();
    void catchUp();
    void takeShown(Shown shown);
    // Until the rendering of a text that replaced another is ready, its start is shown.
    void showFirstScreen();
    void applyInsets();
    void writeDocument();
    void toggleChecklistItem(TextRange line);
    void tickChecklistItem(TextRange line);
    void openLink(const QString& destination);
    void applySearchRequest();
    void applyFocusRequest() override;
    // What of the view's place survives a change of its content besides the caret.
    enum class KeptPlace { none, scrollValue, readingPlace };
    struct ViewPlace {
        int caret = 0;
        int scroll = 0;
        PreviewMarkdownTextView::ReadingPlace reading;
    };
    // Keeps what is on screen while the text view's content is swapped:
    // where an edit changed a few blocks, the same scroll value shows the
    // same text; where the whole text was written anew, only its place does.
    void keepingPlaceAndCaret(const std::function<void()>& swap, KeptPlace kept);
    ViewPlace placeNow(KeptPlace kept) const;
    void returnTo(const ViewPlace& place, KeptPlace kept);

    NoteDocument& m_document;
    NoteEditorFormatting& m_formatting;
    NoteSearchModel& m_search;
    PreviewMarkdownTextView* m_textView;
    QString m_documentID;
    bool m_isSecondary;

    QColor m_textColor;
    double m_magnification = 1;
    std::optional<QColor> m_lastRenderedTextColor;
    std::optional<int> m_lastRevision;

    // What the text view shows: the rendering, the Markdown it came from, and
    // a count that changes with every change of the view's content.
    std::shared_ptr<Rendering> m_rendering;
    QString m_renderedMarkdown;
    // Where the view cuts the rendering's long lines.
    RenderedLineCuts m_cuts;
    quint64 m_generation = 0;

    // A render of the whole note on the worker is awaited.
    bool m_isWholeRenderPending = false;
    // A render on the worker has not come back yet, even when it is done there.
    bool m_isRenderAwaited = false;
    std::optional<Next> m_next;
    PreviewDocumentBuilder m_builder;

    QTimer m_rerenderTimer;
    NoteRenderWorker m_worker;
};

}
