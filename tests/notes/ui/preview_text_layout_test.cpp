/*
 * Checks the geometry PreviewTextLayout gives a document: blocks stacked without gaps inside the
 * insets, the same whether they were laid out at once, after an edit, or measured later from the
 * event loop. Most tests write rendered markdown into a Laid, wait for isLayingOut() to fall and
 * compare block rectangles or the document's height. Reading a rectangle lays out its block, so
 * whatever is to be seen of the waiting or merely measured state has to be read first.
 * BlockHeights, which turns block heights into tops and back, is checked against a plain vector.
 */
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/block_heights.h"
#include "notes/ui/preview_text_layout.h"
#include "support/eventually.h"

#include <QTest>

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qm {

namespace {

// Tests find blocks of this text by number, counted from 0: the title is 0, the paragraph 1 and
// the quote 2. A line added or moved near the top breaks those lookups. The title and the quote
// are long so that they wrap at the widths used here.
const QString note = QStringLiteral(
    "# A title that is long enough to wrap over more than one line at this width\n"
    "Some **bold** text and a [link](https://a.b) in a paragraph\n"
    "> a quote line that wraps because it goes on and on and on and on\n"
    "\n"
    "- [ ] item\n"
    "    + [x] nested item\n"
    "```\n"
    "code\n"
    "```\n"
    "---\n"
    "end");

// A document with its layout attached, ready for text. The document is declared first because the
// layout is built on its address, and it owns the layout once setDocumentLayout() has been called,
// so nothing here deletes it. The insets take 40 on each side: a width of 400 leaves 320 for text.
struct Laid {
    QTextDocument document;
    PreviewTextLayout* layout;

    explicit Laid(qreal width)
        : layout(new PreviewTextLayout(&document))
    {
        document.setDocumentLayout(layout);
        layout->setInsets(QMarginsF(40, 32, 40, 32));
        document.setPageSize(QSizeF(width, -1));
    }

    // More than a read: asking for a block's rectangle lays that block out. Check line counts and
    // heights that depend on blocks still waiting before calling this.
    QList<QRectF> blocks() const
    {
        QList<QRectF> rects;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            rects.append(layout->blockBoundingRect(block));
        return rects;
    }
};

}

// Applies 120 random edits to one document through NoteRenderingChange and compares it after each
// with a document written from scratch. The seed is fixed, so a failing step fails again on the
// next run.
TEST(PreviewTextLayout, EditsLayOutTheSameAsAFreshLayout)
{
    const QString pieces[] = {QStringLiteral("\n"), QStringLiteral("> "), QStringLiteral("# "),
                              QStringLiteral(" and some more words to wrap the line"), QStringLiteral("\n\n"),
                              QStringLiteral("- [ ] ")};
    QRandomGenerator random(21);
    QString markdown = note;
    Laid edited(300);
    NoteAttributedString shown = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
    NoteRichTextDocument::write(shown, edited.document);
    for (int step = 0; step < 120; ++step) {
        // The added 1 lets a piece be inserted at the very end, and keeps the bound above zero
        // when the text has become empty. Removal needs a character at that place, so it is
        // skipped there.
        const qsizetype at = random.bounded(int(markdown.size()) + 1);
        if (random.bounded(3) == 0 && at < markdown.size())
            markdown.remove(at, random.bounded(1, 15));
        else
            markdown.insert(at, pieces[random.bounded(int(std::size(pieces)))]);
        const NoteAttributedString next = NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black);
        // An edit of the markdown may render to the same text, and then there is no change to
        // apply; the document must still match the fresh one.
        if (const std::optional<NoteRenderingChange> change = NoteRenderingChange::between(shown, next))
            NoteRichTextDocument::replace(edited.document, next, *change);
        // The next change is worked out against what the document now holds, so this has to
        // advance at each step.
        shown = next;

        Laid fresh(300);
        NoteRichTextDocument::write(shown, fresh.document);
        ASSERT_EQ(edited.blocks(), fresh.blocks()) << "step " << step << ": " << markdown.toStdString();
        ASSERT_EQ(edited.layout->documentSize(), fresh.layout->documentSize()) << "step " << step;
    }
}

// An edit of a few long blocks (a re-render of a long line shown in pieces)
// is laid out as an edit of many: its blocks as they show and the rest
// while the event loop runs, so that a key does not wait for all of them.
TEST(PreviewTextLayout, AnEditOfManyUnitsInFewBlocksIsLaidOutWhileTheEventLoopRuns)
{
    struct Case {
        const char* name;
        int blocks;
        bool laidOutAtOnce;
    };
    const Case cases[] = {{"a few short blocks", 3, true}, {"20 blocks of 2048 units", 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Laid laid(400);
        NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), laid.document);
        // Without this wait, isLayingOut() after the edit could still be true because of the first
        // write.
        ASSERT_EVENTUALLY(!laid.layout->isLayingOut());

        // The short case adds 3 blocks of 40 units, 120 in all; the long one adds 20 blocks of
        // 2048, which is 40960. Few blocks, but many units to shape and wrap.
        const QString piece(c.laidOutAtOnce ? 40 : 2048, QLatin1Char('&'));
        QTextCursor cursor(&laid.document);
        cursor.movePosition(QTextCursor::End);
        // One edit block makes the layout hear of all the insertions as a single change when it
        // ends, instead of one small change for each.
        cursor.beginEditBlock();
        for (int i = 0; i < c.blocks; ++i) {
            cursor.insertBlock();
            cursor.insertText(piece);
        }
        cursor.endEditBlock();
        // Read before the event loop has run again, so it shows what the edit itself left undone.
        EXPECT_EQ(laid.layout->isLayingOut(), !c.laidOutAtOnce);
        ASSERT_EVENTUALLY(!laid.layout->isLayingOut());
        const QList<QRectF> rects = laid.blocks();
        for (qsizetype i = 1; i < rects.size(); ++i)
            ASSERT_EQ(rects[i].top(), rects[i - 1].bottom()) << "block " << i;
        EXPECT_GT(laid.document.lastBlock().layout()->lineCount(), 0);
    }
}

TEST(PreviewTextLayout, BlocksStackInsideTheInsetsAndHitTestsFindTheirText)
{
    Laid laid(400);
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), laid.document);
    const QList<QRectF> rects = laid.blocks();
    // The first block starts right below the top inset of 32, and the document ends 32 below its
    // last block.
    EXPECT_EQ(rects.first().top(), 32);
    for (qsizetype i = 1; i < rects.size(); ++i)
        EXPECT_EQ(rects[i].top(), rects[i - 1].bottom()) << "block " << i;
    EXPECT_EQ(laid.layout->documentSize().height(), rects.last().bottom() + 32);

    // The quote's lines start at its indent, inside the left inset, and wrap within the right one.
    const QTextBlock quote = laid.document.findBlockByNumber(2);
    // The checks below mean little for a single line, so the quote must have wrapped.
    ASSERT_GT(quote.layout()->lineCount(), 1);
    for (int i = 0; i < quote.layout()->lineCount(); ++i) {
        EXPECT_EQ(quote.layout()->lineAt(i).x(), 40 + NoteMarkdownRenderer::quoteIndent);
        // The insets leave 400 - 80 = 320, and the quote's indent comes off that too. The 1 is
        // slack for rounding.
        EXPECT_LE(quote.layout()->lineAt(i).naturalTextWidth(), 400 - 80 - NoteMarkdownRenderer::quoteIndent + 1);
    }

    // A point on a block's first line finds that block's text; one below everything finds the end.
    for (const int number : {0, 4, 8}) {
        const QTextBlock block = laid.document.findBlockByNumber(number);
        const QRectF rect = laid.layout->blockBoundingRect(block);
        // x = 41 lies just inside the left inset of 40, and 2 below the block's top is still on
        // its first line.
        const int position = laid.layout->hitTest(QPointF(41, rect.top() + 2), Qt::FuzzyHit);
        EXPECT_EQ(laid.document.findBlock(position).blockNumber(), number);
    }
    // characterCount() includes the final block's separator, so the last cursor position is one
    // less: an empty document counts 1 and ends at 0.
    EXPECT_EQ(laid.layout->hitTest(QPointF(399, 1e6), Qt::FuzzyHit), laid.document.characterCount() - 1);
    // A fuzzy hit settles for the nearest text, while an exact one must answer -1 where there is
    // none.
    EXPECT_EQ(laid.layout->hitTest(QPointF(5, 5), Qt::ExactHit), -1) << "the inset holds no text";
}

TEST(PreviewTextLayout, NothingIsLaidOutBeforeThereIsAWidth)
{
    QTextDocument document;
    auto* layout = new PreviewTextLayout(&document);
    document.setDocumentLayout(layout);
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), document);
    EXPECT_EQ(document.firstBlock().layout()->lineCount(), 0);
    // Setting the width has to lay out the text written earlier, since nothing else will report a
    // change.
    document.setPageSize(QSizeF(500, -1));
    EXPECT_GT(document.firstBlock().layout()->lineCount(), 0);
    EXPECT_GT(layout->documentSize().height(), 0);
}

// Makes each change both to BlockHeights and to a plain vector, then checks every top, the total
// and the lookups against sums taken afresh from the vector.
TEST(BlockHeights, TopsAndBlocksAtAHeightFollowEveryChange)
{
    QRandomGenerator random(5);
    std::vector<qreal> naive;
    BlockHeights heights;
    // About a quarter of the blocks get height 0, which makes neighbours share a top. All heights
    // are whole numbers, so the sums are exact and can be compared with ==.
    for (int i = 0; i < 300; ++i)
        naive.push_back(random.bounded(4) == 0 ? 0 : random.bounded(1, 40));
    heights.assign(naive);
    for (int step = 0; step < 200; ++step) {
        const auto at = std::size_t(random.bounded(int(naive.size())));
        // 0 sets a single height; 1 and 2 both replace a run, so runs change about twice as often.
        switch (random.bounded(3)) {
        case 0: {
            const qreal height = random.bounded(50);
            naive[at] = height;
            heights.set(at, height);
            break;
        }
        default: {
            // Capped at what is left after the position: at 299 of 300, at most one block can go.
            // Zero removed is a plain insertion and zero inserted a plain removal, and both come
            // up.
            const std::size_t removed = std::min<std::size_t>(std::size_t(random.bounded(4)), naive.size() - at);
            std::vector<qreal> inserted(std::size_t(random.bounded(4)), qreal(random.bounded(1, 30)));
            naive.erase(naive.begin() + qsizetype(at), naive.begin() + qsizetype(at + removed));
            naive.insert(naive.begin() + qsizetype(at), inserted.begin(), inserted.end());
            heights.replace(at, removed, inserted);
        }
        }
        ASSERT_EQ(heights.size(), naive.size());
        qreal top = 0;
        for (std::size_t n = 0; n < naive.size(); ++n) {
            ASSERT_EQ(heights.top(n), top) << "step " << step << ", block " << n;
            // The block a height falls in is the last one that starts at or above it.
            if (naive[n] > 0) {
                // Looks up the middle of the block, clear of its borders. With heights 10, 0 and
                // 20, the third block starts at 10 and its middle, 20, must find index 2. Blocks
                // of no height are skipped, as no point lies inside them.
                ASSERT_EQ(heights.blockAt(top + naive[n] / 2), n) << "step " << step << ", block " << n;
            }
            top += naive[n];
        }
        ASSERT_EQ(heights.total(), top);
        // Heights outside the text are clamped to the first or the last block instead of failing.
        ASSERT_EQ(heights.blockAt(-5), 0u);
        ASSERT_EQ(heights.blockAt(top + 100), naive.size() - 1);
    }
}

TEST(PreviewTextLayout, ALongTextIsLaidOutFromItsTopAtOnceAndTheRestWhileTheEventLoopRuns)
{
    Laid laid(400);
    QString markdown;
    for (int i = 0; i < 20000; ++i)
        markdown += QStringLiteral("Line %1 of a long note, long enough to wrap once or twice at this width\n").arg(i);
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black), laid.document);
    EXPECT_GT(laid.document.firstBlock().layout()->lineCount(), 0);
    // Has to be checked before any rectangle is asked for, which would lay blocks out.
    EXPECT_EQ(laid.document.lastBlock().layout()->lineCount(), 0) << "the end waits";
    EXPECT_TRUE(laid.layout->isLayingOut());
    // The 20000 lines must come to more than 200000, over 10 each on average, though most have not
    // been laid out. A scroll bar can so be sized at once.
    EXPECT_GT(laid.layout->documentSize().height(), 20000 * 10) << "the rest counts at a guessed height";

    // Asking where a block is lays it out, and the blocks before it.
    const QTextBlock middle = laid.document.findBlockByNumber(10000);
    const QRectF rect = laid.layout->blockBoundingRect(middle);
    EXPECT_GT(middle.layout()->lineCount(), 0);
    EXPECT_EQ(laid.layout->hitTest(QPointF(41, rect.top() + 2), Qt::FuzzyHit), middle.position());

    ASSERT_EVENTUALLY_WITH_TIMEOUT(!laid.layout->isLayingOut(), 60000);
    // The background pass only finds out how high a block is; its lines are made when the block is
    // asked for.
    EXPECT_EQ(laid.document.lastBlock().layout()->lineCount(), 0) << "measured without a layout of its own";
    // Taken before blocks() lays everything out, so that comparing the two heights below shows
    // whether measuring and laying out agree.
    const qreal measured = laid.layout->documentSize().height();
    const QList<QRectF> rects = laid.blocks();
    for (qsizetype i = 1; i < rects.size(); ++i)
        ASSERT_EQ(rects[i].top(), rects[i - 1].bottom()) << "block " << i;
    EXPECT_EQ(laid.layout->documentSize().height(), rects.last().bottom() + 32);
    EXPECT_EQ(laid.layout->documentSize().height(), measured) << "laying the blocks out moved nothing";
}

// Blocks measured in the background must come out as high as laying them out
// makes them, whatever their formats, or the text jumps as it scrolls into view.
TEST(PreviewTextLayout, MeasuredBlocksAreAsHighAsLaidOutOnes)
{
    QString markdown;
    // Each round adds what is easily measured wrong: tabs in code, a word of 3000 letters that has
    // to break, and inline formats in the same paragraph. arg() fills in both places marked %1.
    for (int i = 0; i < 300; ++i)
        markdown += note + QStringLiteral("\n\n## Heading %1\n```\n\tcode\twith tabs %1\n```\n").arg(i)
            + QString(3000, QLatin1Char('x')) + QStringLiteral(" *emphasis* `code` ~~gone~~\n\n");
    for (const qreal width : {300.0, 720.0}) {
        Laid laid(width);
        NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black), laid.document);
        ASSERT_EVENTUALLY_WITH_TIMEOUT(!laid.layout->isLayingOut(), 60000);
        // Makes sure the blocks to be compared were only measured; had they been laid out already,
        // the loop below would prove nothing.
        ASSERT_EQ(laid.document.lastBlock().layout()->lineCount(), 0) << width;
        const qreal before = laid.layout->documentSize().height();
        // From the end, so that laying out one block cannot hide another's change.
        for (QTextBlock block = laid.document.lastBlock(); block.isValid(); block = block.previous()) {
            // Read again for each block, so that a failure names the block whose height changed
            // and not just a wrong total.
            const qreal height = laid.layout->documentSize().height();
            // Called for its effect: it gives the block its lines, and the document's height must
            // not move.
            laid.layout->blockBoundingRect(block);
            ASSERT_EQ(laid.layout->documentSize().height(), height)
                << width << " block " << block.blockNumber() << ": " << block.text().left(40).toStdString();
        }
        EXPECT_EQ(laid.layout->documentSize().height(), before);
    }
}

}

namespace qm {

// Laying a document out again costs a walk over every block; it is done only
// when what the blocks were laid out for changed.
TEST(PreviewTextLayout, ANewPageOfTheSameWidthKeepsTheLayoutAndAnotherFontOrWidthRedoesIt)
{
    struct Case {
        const char* name;
        std::function<void(QTextDocument&)> change;
        bool laysOutAgain;
    };
    // The first two cases set a property but leave the width, the font and the wrapping as they
    // were, so no line can break elsewhere. The other three each change one of these.
    const Case cases[] = {
        {"the same width, a new height", [](QTextDocument& d) { d.setPageSize(QSizeF(400, 900)); }, false},
        {"the same text option", [](QTextDocument& d) { d.setDefaultTextOption(QTextOption(d.defaultTextOption())); },
         false},
        {"another width", [](QTextDocument& d) { d.setPageSize(QSizeF(300, -1)); }, true},
        {"another font", [](QTextDocument& d) {
             QFont font = d.defaultFont();
             font.setPointSizeF(font.pointSizeF() * 2);
             d.setDefaultFont(font);
         }, true},
        {"another wrap mode", [](QTextDocument& d) {
             QTextOption option = d.defaultTextOption();
             option.setWrapMode(QTextOption::NoWrap);
             d.setDefaultTextOption(option);
         }, true},
    };
    // Long enough that laying it out again leaves most of it for later.
    const QString markdown = (note + QStringLiteral("\n\n")).repeated(100);
    for (const Case& c : cases) {
        Laid laid(400);
        NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black), laid.document);
        ASSERT_EVENTUALLY(!laid.layout->isLayingOut());
        // Taken once nothing is pending, so it holds the final place of each block and not a
        // guess.
        const QList<QRectF> before = laid.blocks();
        c.change(laid.document);
        if (c.laysOutAgain)
            EXPECT_TRUE(laid.layout->isLayingOut()) << c.name;
        else
            EXPECT_EQ(laid.blocks(), before) << c.name << ": nothing moves";
        ASSERT_EVENTUALLY(!laid.layout->isLayingOut());
        // Compared again after the event loop has run, which would reveal a needless layout that
        // was merely put off.
        if (!c.laysOutAgain)
            EXPECT_EQ(laid.blocks(), before) << c.name;
        else
            EXPECT_NE(laid.blocks(), before) << c.name;
    }
}

// A theme's new colors write the same text again: each block is laid out
// with its new formats, not left with none.
TEST(PreviewTextLayout, TheSameTextWrittenAgainInOtherColorsIsLaidOutAgain)
{
    const QString markdown = (note + QStringLiteral("\n\n")).repeated(20);
    Laid laid(400);
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black), laid.document);
    ASSERT_EVENTUALLY(!laid.layout->isLayingOut());
    const QList<QRectF> before = laid.blocks();

    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::white), laid.document);
    ASSERT_EVENTUALLY(!laid.layout->isLayingOut());
    // Goes over the blocks before blocks() is called, since asking for rectangles would give lines
    // to a block that had been left without any.
    for (QTextBlock block = laid.document.begin(); block.isValid(); block = block.next()) {
        ASSERT_GT(block.layout()->lineCount(), 0) << "block " << block.blockNumber();
        const QList<QTextLayout::FormatRange> formats = block.textFormats();
        for (const QTextLayout::FormatRange& range : formats) {
            // A range without a foreground, or with a transparent one, does not show the text
            // color and says nothing about the theme. Any other must no longer be black.
            if (range.format.hasProperty(QTextFormat::ForegroundBrush) && range.format.foreground().color() != Qt::transparent) {
                EXPECT_NE(range.format.foreground().color(), QColor(Qt::black)) << "block " << block.blockNumber();
            }
        }
    }
    // Colors do not affect how lines break, so each block has to end up where it was.
    EXPECT_EQ(laid.blocks(), before);
}

// A document written elsewhere comes with its blocks' lengths, so it is not walked to guess their heights.
TEST(PreviewTextLayout, TheBlockLengthsGivenStandInForTheDocumentsOwnUntilItChanges)
{
    QTextDocument document;
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), document);
    document.setPageSize(QSizeF(400, -1));
    std::vector<int> lengths;
    // A block's length counts its separator: three letters give 4, and an empty block gives 1.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lengths.push_back(block.length());
    // Only the lengths are given. The guess and the heights stay empty, so the layout has to work
    // out heights for itself.
    auto* layout = new PreviewTextLayout(&document, {lengths, {}, {}});
    // Here the text and the page width exist before the layout does, so the insets are set before
    // it is attached and it starts with all it needs.
    layout->setInsets(QMarginsF(40, 32, 40, 32));
    document.setDocumentLayout(layout);
    ASSERT_EVENTUALLY(!layout->isLayingOut());

    Laid fresh(400);
    NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(note, Qt::black), fresh.document);
    ASSERT_EVENTUALLY(!fresh.layout->isLayingOut());
    QList<QRectF> rects;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        rects.append(layout->blockBoundingRect(block));
    EXPECT_EQ(rects, fresh.blocks());
}

// Heights guessed by whoever wrote the document are taken over as they are,
// but only when guessed for this very page; otherwise they are guessed again.
TEST(PreviewTextLayout, HeightsGuessedElsewhereAreTakenOnlyForTheSamePage)
{
    const QString markdown = QStringLiteral("a line of the note\n\n").repeated(400);
    const QMarginsF insets(40, 32, 40, 32);
    // Far more than a one-line block can need, so the position of the last block tells whose
    // guesses were used.
    constexpr qreal kGivenHeight = 1000;
    struct Case {
        const char* name;
        qreal guessedForWidth;
        int extraBlocks;
        bool isTaken;
    };
    for (const Case& c : {Case{"the same page", 400, 0, true}, Case{"another width", 300, 0, false},
                          Case{"another count of blocks", 400, 1, false}}) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        NoteRichTextDocument::write(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black), document);
        document.setPageSize(QSizeF(400, -1));
        // With one extra block, both the lengths and the heights given have an entry too many for
        // the document, and must not be matched to its blocks.
        const std::size_t count = std::size_t(document.blockCount() + c.extraBlocks);
        GuessedBlocks given{std::vector<int>(count, 20), BlockHeightGuess::of(document.defaultFont(), c.guessedForWidth, insets), {}};
        given.heights.assign(std::vector<qreal>(count, kGivenHeight));
        auto* layout = new PreviewTextLayout(&document, std::move(given));
        layout->setInsets(insets);
        document.setDocumentLayout(layout);
        // The last block is laid out only in the background: its height is still the guess.
        const QRectF last = layout->blockBoundingRect(document.lastBlock());
        // The top inset is taken off to leave just the sum of the heights of the blocks before the
        // last.
        const qreal lastTop = last.top() - insets.top();
        if (c.isTaken) {
            // Half of the given total leaves room for the blocks at the top, which were laid out
            // and so have their real, much smaller height. For 100 blocks the given total is
            // 100000: taken heights must put the last block beyond 50000, and heights guessed
            // again must keep it below 5000.
            EXPECT_GT(lastTop, kGivenHeight * qreal(count) / 2);
        } else {
            EXPECT_LT(lastTop, kGivenHeight * qreal(count) / 20);
        }
    }
}

}
