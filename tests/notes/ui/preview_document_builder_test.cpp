/*
 * Runs real builds through PreviewDocumentBuilder and checks which documents reach the asking
 * thread, in what state, and which never arrive. Each test starts one or more requests, then lets
 * ASSERT_EVENTUALLY wait until a document has come or isBuilding() has fallen. Received listens to
 * built and keeps what it delivers, so the number of documents it holds shows which requests were
 * dropped. It has to be connected before start().
 */
#include "notes/markdown/note_markdown_renderer.h"
#include "notes/markdown/note_rich_text_document.h"
#include "notes/ui/preview_document_builder.h"
#include "support/eventually.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qm {

namespace {

std::shared_ptr<const NoteAttributedString> rendered(const QString& markdown)
{
    return std::make_shared<const NoteAttributedString>(NoteMarkdownRenderer::renderAttributedString(markdown, Qt::black));
}

// The page and the height guess share one font and the width 420, so a guess made here again
// equals the one the builder was given. The page height of -1 leaves the document unpaged.
PreviewDocumentBuilder::Request request(std::shared_ptr<const NoteAttributedString> string)
{
    QFont font;
    font.setPointSizeF(15);
    return {std::move(string), 1.5, font, QTextOption(Qt::AlignLeft), 7, QSizeF(420, -1),
            BlockHeightGuess::of(font, 420, QMarginsF(20, 10, 20, 10))};
}

// What the builder hands over, each document owned here.
struct Received {
    // The connection names no receiver object, so it lasts as long as the builder and holds a bare
    // this. A Received must stay at one address and listen to one builder.
    explicit Received(PreviewDocumentBuilder& builder)
    {
        QObject::connect(&builder, &PreviewDocumentBuilder::built,
                         [this](QTextDocument* document, const std::shared_ptr<GuessedBlocks>& guessed) {
                             // The signal carries a raw pointer and this takes ownership of it, so
                             // no second listener may do the same.
                             documents.emplace_back(document);
                             // Moves the contents out of the shared object, which leaves nothing
                             // useful in it for another listener.
                             blocks.push_back(std::move(*guessed));
                         });
    }
    std::vector<std::unique_ptr<QTextDocument>> documents;
    std::vector<GuessedBlocks> blocks;
};

}

TEST(PreviewDocumentBuilder, BuildsWhatTheMainThreadWouldWriteAndHandsItOverThere)
{
    PreviewDocumentBuilder builder;
    Received received(builder);
    const auto string = rendered(QStringLiteral("# Title\n\n> a quote\n\n- [ ] item\n\n") + QStringLiteral("x").repeated(30000));
    builder.start(request(string));
    EXPECT_TRUE(builder.isBuilding());
    ASSERT_EVENTUALLY(!received.documents.empty());
    EXPECT_FALSE(builder.isBuilding());
    ASSERT_EQ(received.documents.size(), 1u);
    const QTextDocument& built = *received.documents.front();
    // A QObject belongs to one thread, and this document must belong to the one that will use and
    // delete it. Having no parent leaves the unique_ptr as its only owner.
    EXPECT_EQ(built.thread(), QThread::currentThread());
    EXPECT_EQ(built.parent(), nullptr);
    EXPECT_EQ(built.defaultFont().pointSizeF(), 15);
    EXPECT_EQ(built.documentMargin(), 7);
    EXPECT_EQ(built.pageSize().width(), 420);
    EXPECT_FALSE(built.isUndoRedoEnabled());

    QTextDocument here;
    // Written with the same 1.5 the request carries, or the two documents could differ for that
    // reason alone.
    NoteRichTextDocument::write(*string, here, 1.5);
    EXPECT_TRUE(NoteRichTextDocument::read(built) == NoteRichTextDocument::read(here));
    std::vector<int> lengths;
    for (QTextBlock block = built.begin(); block.isValid(); block = block.next())
        lengths.push_back(block.length());
    const GuessedBlocks& guessed = received.blocks.front();
    EXPECT_EQ(guessed.lengths, lengths);
    EXPECT_GT(lengths.size(), 4u) << "the long line is cut";
    // Each block's height guessed as the view that asked guesses it.
    const BlockHeightGuess guess = request(string).heightGuess;
    EXPECT_EQ(guessed.guess, guess);
    ASSERT_EQ(guessed.heights.size(), lengths.size());
    // A block's top is the sum of the heights before it, counted from 0 with no inset: heights 20
    // and 30 put the third block at 50.
    qreal total = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        EXPECT_EQ(guessed.heights.height(i), guess.height(lengths[i])) << "block " << i;
        EXPECT_EQ(guessed.heights.top(i), total) << "block " << i;
        total += guess.height(lengths[i]);
    }
}

TEST(PreviewDocumentBuilder, OnlyTheLastAskedForIsHandedOverAndACancelledOneNever)
{
    PreviewDocumentBuilder builder;
    Received received(builder);
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
        builder.start(request(rendered(text)));
    // Waits for the building to end, not for a first document, so that a wrongly delivered "first"
    // or "second" would be counted too.
    ASSERT_EVENTUALLY(!builder.isBuilding());
    ASSERT_EQ(received.documents.size(), 1u);
    EXPECT_EQ(received.documents.front()->toPlainText(), QStringLiteral("third"));

    builder.start(request(rendered(QStringLiteral("fourth"))));
    builder.cancel();
    EXPECT_FALSE(builder.isBuilding());
    // Asked for again after a cancel, it is built.
    builder.start(request(rendered(QStringLiteral("fifth"))));
    ASSERT_EVENTUALLY(!builder.isBuilding());
    // "third" and "fifth" make two; a "fourth" that slipped through would make three.
    ASSERT_EQ(received.documents.size(), 2u);
    EXPECT_EQ(received.documents.back()->toPlainText(), QStringLiteral("fifth"));

    builder.start(request(rendered(QStringLiteral("sixth"))));
    builder.cancel();
    // Nothing more comes, however long the loop runs for it.
    PreviewDocumentBuilder other;
    // A second builder serves as a clock: once its document has arrived, the event loop has run
    // long enough for a whole build, and "sixth" has had its chance to appear.
    Received marker(other);
    other.start(request(rendered(QStringLiteral("after"))));
    ASSERT_EVENTUALLY(!marker.documents.empty());
    EXPECT_EQ(received.documents.size(), 2u);
}

TEST(PreviewDocumentBuilder, ABuilderGoneBeforeItsBuildEndsLeavesNothingBehind)
{
    auto builder = std::make_unique<PreviewDocumentBuilder>();
    // The text is long so that the build is likely still under way when the builder is destroyed
    // on the next line.
    builder->start(request(rendered(QStringLiteral("a line\n").repeated(20000))));
    builder.reset();
    // The next build still runs and ends.
    PreviewDocumentBuilder next;
    Received received(next);
    next.start(request(rendered(QStringLiteral("next"))));
    ASSERT_EVENTUALLY(!received.documents.empty());
}

}
