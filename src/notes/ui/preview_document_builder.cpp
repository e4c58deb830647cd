#include "notes/ui/preview_document_builder.h"

#include "notes/markdown/note_rich_text_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace qm {

// A built document until someone takes it; deleted with the last reference
// otherwise, on whatever thread drops it, since it belongs to none.
class PreviewDocumentBuilder::Built {
public:
    Built(QTextDocument* document, GuessedBlocks blocks)
        : blocks(std::make_shared<GuessedBlocks>(std::move(blocks)))
        , m_document(document)
    {
    }
    ~Built() { delete m_document; }
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;

    QTextDocument* take() { return std::exchange(m_document, nullptr); }

    const std::shared_ptr<GuessedBlocks> blocks;

private:
    QTextDocument* m_document;
};

namespace {

// A new document's text starts in a small block, which may be one the main
// thread allocated and this worker freed, kept in the worker's allocator
// cache; the text would then grow in the main thread's heap, copied each time
// while the main thread's allocations waited, up to a tenth of a second for a
// long note. Qt copies a document's text into a new block, made by the thread
// at work, once enough of it can no longer be reached: text inserted and
// removed leaves the document empty and its text in this thread's heap.
void moveTextIntoThisThreadsHeap(QTextDocument& document)
{
    constexpr int kUnreachableEnoughToCopy = 64 * 1024;
    QTextCursor cursor(&document);
    cursor.insertText(QString(kUnreachableEnoughToCopy, u' '));
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

}

PreviewDocumentBuilder::PreviewDocumentBuilder(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &PreviewDocumentBuilder::finish);
}

PreviewDocumentBuilder::~PreviewDocumentBuilder()
{
    m_watcher.disconnect(this);
    // A build still running lets go of its document when it ends; one done but not handed over goes on a worker.
    if (m_isRunning && m_watcher.isFinished())
        letGo(m_watcher.result());
}

void PreviewDocumentBuilder::start(Request request)
{
    m_isWanted = true;
    if (m_isRunning) {
        m_next = std::move(request);
        return;
    }
    launch(std::move(request));
}

void PreviewDocumentBuilder::cancel()
{
    m_isWanted = false;
    m_next.reset();
}

void PreviewDocumentBuilder::launch(Request request)
{
    m_isRunning = true;
    m_watcher.setFuture(QtConcurrent::run([request = std::move(request)] {
        auto* document = new QTextDocument;
        document->setUndoRedoEnabled(false);
        moveTextIntoThisThreadsHeap(*document);
        document->setDefaultFont(request.defaultFont);
        document->setDefaultTextOption(request.defaultTextOption);
        document->setDocumentMargin(request.documentMargin);
        document->setPageSize(request.pageSize);
        NoteRichTextDocument::write(*request.string, *document, request.scale);
        // Long tables are made here too: fresh memory costs the main thread tens of milliseconds.
        GuessedBlocks blocks{{}, request.heightGuess, {}};
        blocks.lengths.reserve(std::size_t(document->blockCount()));
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            blocks.lengths.push_back(block.length());
        blocks.heights = request.heightGuess.heightsOf(blocks.lengths);
        // Free for the main thread to take it, or for any thread to delete it.
        document->moveToThread(nullptr);
        return std::make_shared<Built>(document, std::move(blocks));
    }));
}

void PreviewDocumentBuilder::finish()
{
    // The watcher also reports the empty future it is given below.
    if (!std::exchange(m_isRunning, false))
        return;
    std::shared_ptr<Built> result = m_watcher.result();
    // The future's own reference goes now, on this thread, while `result` still holds the document.
    m_watcher.setFuture({});
    if (m_next) {
        letGo(std::move(result));
        launch(*std::exchange(m_next, std::nullopt));
        return;
    }
    if (!std::exchange(m_isWanted, false)) {
        letGo(std::move(result));
        return;
    }
    QTextDocument* document = result->take();
    document->moveToThread(QThread::currentThread());
    emit built(document, result->blocks);
}

void PreviewDocumentBuilder::letGo(std::shared_ptr<Built> built)
{
    // Deleting a long document takes the main thread a quarter of a second.
    QThreadPool::globalInstance()->start([built = std::move(built)]() mutable { built.reset(); });
}

}
