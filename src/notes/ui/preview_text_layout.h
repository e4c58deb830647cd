#pragma once

#include "notes/ui/guessed_blocks.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextLayout>
#include <QTextOption>
#include <QMarginsF>
#include <QTimer>

#include <vector>

namespace qm {

// The preview's document layout. Qt's own layout lays every block after an
// edit out again, which makes a tick or a re-render in a long note cost tens
// of milliseconds; this one lays out only the blocks an edit touched and
// moves the others by the change in height. A block is laid out when it is
// first needed (painted, hit, asked for its place); until then it counts at
// a height guessed from its length, and the rest are measured in slices
// while the event loop runs, so a long note shows its first screen at once.
// Measuring uses one layout of its own rather than the block's: a block's
// layout, once made, lives as long as the document, and a million-line
// note's took some 300 MB.
// It knows what the preview's rich text uses: blocks with a left margin
// (quotes) inside the text column's insets, wrapped at the document's page
// width; no tables, frames or floats. Until the view gives it a width it
// lays nothing out.
class PreviewTextLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    // `blocks`, when given, are the document's, so a long document need
    // not be walked block by block to guess their heights.
    explicit PreviewTextLayout(QTextDocument* document, GuessedBlocks blocks = {});

    // Space around the text column; kept when the document is cleared.
    const QMarginsF& insets() const { return m_insets; }
    void setInsets(const QMarginsF& insets);

    // Whether blocks still wait to be laid out.
    bool isLayingOut() const { return m_unlaidCount > 0 && !m_isStopped; }
    // Does nothing more, whatever happens to the document: it is being let go of.
    void stop();
    // Paints text whose color is `from` in `to`: the colors changed, and the
    // text written in the new ones is still on its way. The same color twice,
    // or an invalid one, paints the text as it is.
    void setRecoloring(const QColor& from, const QColor& to);
    bool isRecoloring() const { return m_recoloredFrom.isValid(); }
    const QColor& recoloredFrom() const { return m_recoloredFrom; }
    const QColor& recoloredTo() const { return m_recoloredTo; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

signals:
    // Laying blocks out in the background changed the height of what lies
    // above `y` by `change`; a view showing text below `y` scrolls along.
    void heightChangedAbove(qreal y, qreal change);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // How a block's height was worked out: laid out in the block's own layout, which painting needs.
    enum BlockState : char { Guessed, Measured, LaidOut };

    void relayOutAll();
    // Lays the block out in its own layout unless it is already; true when it did.
    bool ensureLaidOut(const QTextBlock& block) const;
    qreal layOutBlock(const QTextBlock& block) const;
    // The block's height, worked out without making its own layout.
    qreal measureBlock(const QTextBlock& block) const;
    qreal layOutLines(QTextLayout& layout, const QTextBlock& block) const;
    // Records a height worked out for block `n` and what it was worked out with.
    void setHeight(std::size_t n, qreal height, BlockState state) const;
    // Whether what the heights were worked out for still holds.
    bool isLaidOutFor(const QTextDocument& text) const;
    qreal contentHeight() const { return m_heights.total(); }
    void reportSize(qreal oldHeight);
    void startLayingOutRest();
    void layOutSome();

    qreal m_width = 0;
    QMarginsF m_insets;
    QFont m_font;
    QTextOption m_textOption;
    // Until the heights are first worked out.
    GuessedBlocks m_given;
    // Per block number: height, and which of these it is.
    mutable BlockHeights m_heights;
    mutable std::vector<BlockState> m_states;
    // Blocks whose height is still a guess.
    mutable std::size_t m_unlaidCount = 0;
    // Where blocks are measured; reused so that no block keeps what measuring made.
    mutable QTextLayout m_measuring;
    // No block before this one waits to be measured.
    mutable std::size_t m_firstUnlaid = 0;
    // Laying out on demand changes the size; the change is reported after the call.
    mutable bool m_sizeChanged = false;
    QTimer m_layOutRest;
    BlockHeightGuess m_guess;
    QColor m_recoloredFrom;
    QColor m_recoloredTo;
    bool m_isStopped = false;
};

}
