#include "platform/text_document_retirement.h"

#include "platform/inert_text_layout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

#include <algorithm>

namespace qm {

namespace {

// Each pass of the event loop removes blocks for about this long, at most
// this many at a time, and only as many long ones as hold this many units:
// little enough that a key or a save in the same pass still fits in a frame.
constexpr qint64 kSliceMilliseconds = 4;
constexpr int kBlocksAtOnce = 512;
constexpr int kUnitsAtOnce = 16 * 1024;

}

TextDocumentRetirement& TextDocumentRetirement::ofApplication()
{
    // Made again for a new application object, as tests make.
    static QPointer<TextDocumentRetirement> retirement;
    if (!retirement)
        retirement = new TextDocumentRetirement(QCoreApplication::instance());
    return *retirement;
}

TextDocumentRetirement::TextDocumentRetirement(QObject* parent)
    : QObject(parent)
{
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &TextDocumentRetirement::removeSome);
}

void TextDocumentRetirement::retire(QTextDocument* document)
{
    // Whoever listened to it hears nothing of it being taken apart, and
    // nothing of it is kept for undo: an undo history of the whole text
    // would make each stretch and the deletion as slow as deleting it at once.
    document->disconnect();
    document->setUndoRedoEnabled(false);
    document->setParent(this);
    m_documents.push_back(document);
    if (m_pauses == 0)
        m_slices.start();
}

TextDocumentRetirement::Pause::Pause(TextDocumentRetirement& retirement)
    : m_retirement(&retirement)
{
    ++retirement.m_pauses;
    retirement.m_slices.stop();
}

TextDocumentRetirement::Pause::~Pause()
{
    if (!m_retirement || --m_retirement->m_pauses > 0 || m_retirement->m_documents.empty())
        return;
    m_retirement->m_slices.start();
}

void TextDocumentRetirement::removeSome()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_documents.empty() && slice.elapsed() < kSliceMilliseconds) {
        QTextDocument* document = m_documents.back();
        const int count = document->blockCount();
        const int length = document->characterCount();
        if (count <= 1 || (count <= kBlocksAtOnce && length <= kUnitsAtOnce)) {
            m_documents.pop_back();
            deleteOnWorker(document);
            continue;
        }
        // From the end, so no block left has to move; at least the last block.
        const int byCount = document->findBlockByNumber(std::max(count - kBlocksAtOnce, 1)).position();
        const QTextBlock last = document->lastBlock();
        const int byLength = std::min(document->findBlock(length - kUnitsAtOnce).position(), last.position());
        QTextCursor cursor(document);
        cursor.setPosition(std::max({byCount, byLength, 1}) - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (m_documents.empty())
        m_slices.stop();
}

void TextDocumentRetirement::deleteOnWorker(QTextDocument* document)
{
    // What is left still holds a format for every run the text ever had, and
    // freeing a long note's formats takes tens of milliseconds. Its layout
    // may keep timers on this thread: an inert one takes its place first.
    // Nothing else in it is tied to this thread, and nobody listens to it.
    document->setDocumentLayout(new InertTextLayout(document));
    document->setParent(nullptr);
    document->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([document] { delete document; });
}

}
