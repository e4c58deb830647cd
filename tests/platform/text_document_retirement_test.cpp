/*
 * Checks that large text documents handed to a TextDocumentRetirement are destroyed bit by bit
 * from the event loop instead of all at once. retire takes over the document, and the work starts
 * only when events are processed. The tests follow a document through a QPointer, which turns null
 * on destruction, or through its destroyed signal. Destroying the retirement itself frees what is
 * still waiting.
 */
#include "platform/text_document_retirement.h"

#include "support/eventually.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextCharFormat>
#include <QThread>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace qm {

TEST(TextDocumentRetirement, DocumentsGoWhileTheEventLoopRunsAndWhatIsLeftGoesWithTheRetirement)
{
    // Two shapes of load: 100,000 lines of one letter here, and below 20 lines of 100,000 letters
    // each, where a step measured in blocks alone would be a large one.
    const auto manyShortBlocks = [] {
        auto* document = new QTextDocument;
        document->setPlainText(QStringLiteral("a\n").repeated(100'000));
        return document;
    };
    const auto fewLongBlocks = [] {
        auto* document = new QTextDocument;
        document->setPlainText((QString(100'000, QLatin1Char('b')) + QLatin1Char('\n')).repeated(20));
        return document;
    };

    TextDocumentRetirement retirement;
    const QPointer<QTextDocument> many = manyShortBlocks();
    const QPointer<QTextDocument> few = fewLongBlocks();
    retirement.retire(many);
    retirement.retire(few);
    EXPECT_FALSE(many.isNull()) << "nothing goes before the event loop runs";
    ASSERT_EVENTUALLY(many.isNull() && few.isNull());
    EXPECT_TRUE(retirement.isEmpty());

    QPointer<QTextDocument> left;
    {
        // No events are processed in this scope, so only the destructor at its end can free the
        // document.
        TextDocumentRetirement shortLived;
        left = manyShortBlocks();
        shortLived.retire(left);
    }
    EXPECT_TRUE(left.isNull());
}

TEST(TextDocumentRetirement, TakingADocumentApartKeepsNothingForUndo)
{
    // An editor's document, with the undo history it had.
    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(true);
    // 50,000 lines make 50,001 blocks, all inserted with undo on. If undo stayed on during the
    // removal, the removed text would be kept in the history and no memory would be gained.
    QTextCursor(document).insertText(QStringLiteral("a line\n").repeated(50'000));
    const QPointer<QTextDocument> retired = document;

    TextDocumentRetirement retirement;
    retirement.retire(document);
    // A single pass: enough to remove some blocks, but not enough to finish.
    QCoreApplication::processEvents();
    ASSERT_FALSE(retired.isNull()) << "taken apart over several passes";
    EXPECT_LT(retired->blockCount(), 50'000) << "a stretch is gone";
    EXPECT_EQ(retired->availableUndoSteps(), 0);
    ASSERT_EVENTUALLY(retired.isNull());
}

// Freeing the formats of every run a long note had takes tens of
// milliseconds: the last of a document goes on a worker.
TEST(TextDocumentRetirement, TheLastOfADocumentIsFreedOffTheMainThread)
{
    auto* document = new QTextDocument;
    QTextCursor cursor(document);
    // Each run gets a different property value, so the document has to keep 2,000 separate
    // formats.
    for (int i = 0; i < 2000; ++i) {
        QTextCharFormat format;
        format.setProperty(QTextFormat::UserProperty, i);
        cursor.insertText(QStringLiteral("a run\n"), format);
    }
    TextDocumentRetirement retirement;
    retirement.retire(document);
    // Atomic because the worker writes it while this thread polls it.
    std::atomic<QThread*> freedOn = nullptr;
    // Connected without a receiver object, so the lambda runs directly on the thread that destroys
    // the document. Connecting after retire is early enough, as nothing is freed before events are
    // processed.
    QObject::connect(document, &QObject::destroyed, [&freedOn] { freedOn = QThread::currentThread(); });
    ASSERT_EVENTUALLY(freedOn.load() != nullptr);
    EXPECT_NE(freedOn.load(), QThread::currentThread());
    EXPECT_TRUE(retirement.isEmpty());
}

}
