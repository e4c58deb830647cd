#include "text_editor/ui/wrapped_plain_text_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace qm {

WrappedPlainTextLayout::WrappedPlainTextLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void WrappedPlainTextLayout::documentChanged(int from, int removed, int added)
{
    const bool handled = relayoutEditedBlock(from, added);
    m_blockCount = document()->blockCount();
    if (!handled)
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
}

std::optional<qreal> WrappedPlainTextLayout::lineWidthNear(const QTextBlock& block)
{
    // Qt forgets every paragraph's lines when the width changes, so any
    // paragraph that has lines has them at the width in use. New colors
    // drop the edited paragraph's own lines; its neighbours on screen keep theirs.
    constexpr int kReach = 16;
    QTextBlock before = block;
    QTextBlock after = block.next();
    for (int i = 0; i < kReach && (before.isValid() || after.isValid()); ++i) {
        for (const QTextBlock& near : {before, after}) {
            if (near.isValid() && near.layout()->lineCount() > 0)
                return near.layout()->lineAt(0).width();
        }
        before = before.isValid() ? before.previous() : before;
        after = after.isValid() ? after.next() : after;
    }
    return std::nullopt;
}

bool WrappedPlainTextLayout::relayoutEditedBlock(int from, int added)
{
    QTextDocument* document = this->document();
    if (document->blockCount() != m_blockCount)
        return false;
    // The new text lies in one paragraph, its end included: new colors mark
    // a paragraph whole. A paragraph end replaced by another leaves the next
    // paragraph to be laid out when it is next needed, as Qt does with any.
    QTextBlock block = document->findBlock(from);
    if (!block.isValid() || !block.isVisible() || from + added > block.position() + block.length())
        return false;
    const std::optional<qreal> lineWidth = lineWidthNear(block);
    if (!lineWidth)
        return false;
    QTextLayout* layout = block.layout();
    const int oldLineCount = block.lineCount();
    // The height before, while the paragraph still has its old lines.
    const std::optional<qreal> oldHeight =
        layout->lineCount() > 0 ? std::optional<qreal>(blockBoundingRect(block).height()) : std::nullopt;

    const qreal margin = document->documentMargin();
    layout->setTextOption(document->defaultTextOption());
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(*lineWidth);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();
    block.setLineCount(layout->lineCount());

    if (block.lineCount() == oldLineCount && (!oldHeight || blockBoundingRect(block).height() == *oldHeight)) {
        emit updateBlock(block);
        return true;
    }
    // The paragraph grew or shrank: the lines after it move.
    emit documentSizeChanged(documentSize());
    emit update(QRectF(0, -margin, 1e9, 1e9));
    return true;
}

}
