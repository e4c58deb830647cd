#pragma once

#include <QPlainTextDocumentLayout>

#include <optional>

namespace qm {

// The plain-text layout for a view that always wraps at its width.
//
// Qt's layout keeps the document's widest line for a horizontal scroll bar;
// when an edit narrows the line it recorded as widest, it measures every
// paragraph of the document again, on each keystroke in a file of hundreds
// of thousands of lines. A view that wraps at its width never scrolls
// sideways, so an edit inside one paragraph lays out that paragraph alone
// and tells the view what moved; every other change is Qt's.
class WrappedPlainTextLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit WrappedPlainTextLayout(QTextDocument* document);

protected:
    void documentChanged(int from, int removed, int added) override;

private:
    // The width Qt's layout gives lines now, read from lines laid out near
    // `block`; none when no paragraph near it has lines.
    static std::optional<qreal> lineWidthNear(const QTextBlock& block);
    // Whether it laid out the one paragraph that the change at `from` with
    // `added` units of new text touched.
    bool relayoutEditedBlock(int from, int added);

    int m_blockCount = 1;
};

}
