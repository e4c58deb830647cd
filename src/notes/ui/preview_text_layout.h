#pragma once

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>

#include <vector>

namespace qm {

// The preview's document layout. Qt's own layout lays every block after an
// edit out again, which makes a tick or a re-render in a long note cost tens
// of milliseconds; this one lays out only the blocks an edit touched and
// moves the others by the change in height. It knows what the preview's
// rich text uses: blocks with a left margin (quotes) inside the text
// column's insets, wrapped at the document's page width; no tables, frames
// or floats. Until the view gives it a width it lays nothing out.
class PreviewTextLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit PreviewTextLayout(QTextDocument* document);

    // Space around the text column; kept when the document is cleared.
    const QMarginsF& insets() const { return m_insets; }
    void setInsets(const QMarginsF& insets);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOutAll();
    qreal layOutBlock(const QTextBlock& block) const;
    // The top of every block from `first` on, from the heights.
    void placeFrom(std::size_t first);
    // The block whose lines cover `y` (clamped to the first and last).
    std::size_t blockAt(qreal y) const;
    qreal contentHeight() const { return m_tops.empty() ? 0 : m_tops.back() + m_heights.back(); }
    void reportSize(qreal oldHeight);
    void relayOutAll();

    qreal m_width = 0;
    QMarginsF m_insets;
    // Per block number: top (below the top inset) and height.
    std::vector<qreal> m_tops;
    std::vector<qreal> m_heights;
};

}
