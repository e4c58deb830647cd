#pragma once

#include "notes/document/text_range.h"
#include "notes/ui/guessed_blocks.h"

#include <QTextEdit>

#include <functional>
#include <optional>

class QTextBlock;

namespace qm {

class PreviewTextLayout;
class TextDocumentRetirement;

// The preview's text view: the rendered note, read-only and selectable by
// mouse and keyboard. It finds the checklist line under a click on its box
// or at the caret (Ctrl+Return, the accessibility action) and hands it to
// its coordinator, paints the band behind quotes and the rule of dividers,
// and reports link clicks.
class PreviewMarkdownTextView : public QTextEdit {
    Q_OBJECT
public:
    // A document of more blocks is not cleared for new content but let go of
    // a stretch at a time, and a new empty one shown.
    static constexpr int longestDocumentClearedAtOnce = 4096;

    explicit PreviewMarkdownTextView(QWidget* parent = nullptr);
    ~PreviewMarkdownTextView() override;

    // Before the view is given a whole new content, which replaces all it shows.
    void prepareForNewContent();
    // Shows `document`, which the view takes over, in place of the one it
    // showed, which is let go of a stretch at a time. `blocks` as
    // PreviewTextLayout takes them.
    void showDocument(QTextDocument* document, GuessedBlocks blocks = {});

    // The whole checklist line to tick or untick, line break included.
    std::function<void(TextRange line)> onToggleChecklist;
    // A click on a link; its destination as the renderer stored it.
    std::function<void(const QString& destination)> onLinkClicked;

    // The checklist line at the caret; none at the very end of the text.
    std::optional<TextRange> checklistLineRange() const;

    // What the accessibility action asks for.
    bool canToggleChecklistItem() const { return checklistLineRange().has_value(); }
    bool toggleChecklistItem();

    PreviewTextLayout* textLayout() const { return m_layout; }

    // Where the reader is: the block at the top of the view, by its place
    // in the text, and how far down into it the view starts.
    struct ReadingPlace {
        int position = 0;
        qreal offset = 0;
    };
    ReadingPlace readingPlace() const;
    // Scrolls `place` back to the top: a new document's blocks above it may
    // count at guessed heights, so the same scroll value would show other text.
    void scrollTo(const ReadingPlace& place);

    // The color of the divider rule (the text color).
    void setTextColor(const QColor& color);
    // The text color the document shown was written in: until it is the
    // text color, text and quote bands are painted as if it were.
    void setRenderedTextColor(const QColor& color);
    // Space between the view's edges and the text column.
    void setTextInsets(const QMarginsF& insets);

protected:
    bool event(QEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static bool isToggleKey(const QKeyEvent& event);
    // Ticks the checklist box under `point`; false when there is none.
    bool tickBoxAt(const QPoint& point);
    TextRange lineRange(const QTextBlock& block) const;
    // Calls `paint` with each block on screen and its rectangle in the viewport.
    void forEachVisibleBlock(const std::function<void(const QTextBlock&, const QRectF&)>& paint) const;
    // Left and right edges of the text column in the viewport.
    std::pair<qreal, qreal> textColumn() const;

    void showNewDocument();
    void applyRecoloring();

    TextDocumentRetirement* m_retirement;
    PreviewTextLayout* m_layout = nullptr;
    QColor m_textColor;
    QColor m_renderedTextColor;
    QString m_pressedLink;
    bool m_isTogglingClick = false;
    QPoint m_pressPoint;
};

}
