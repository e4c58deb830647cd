#include "notes/document/note_document.h"

namespace qm {

NoteDocument::NoteDocument(QObject* parent)
    : QObject(parent)
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(defaultSettleDelay);
    // Every edit restarts the wait, whoever sent it.
    connect(this, &NoteDocument::edits, &m_settleTimer, qOverload<>(&QTimer::start));
    connect(&m_settleTimer, &QTimer::timeout, this, &NoteDocument::editsSettled);
}

void NoteDocument::replaceText(const QString& text)
{
    m_text = text;
    ++m_revision;
    m_statistics.update(m_text, true);
    emit revisionChanged(m_revision);
}

void NoteDocument::applyUserEdit(const QString& text, EditSource source)
{
    m_text = text;
    m_statistics.update(m_text, false);
    emit edits();
    emit userEdits(source);
}

void NoteDocument::flushPendingEdits()
{
    if (!m_pendingEditsHandler)
        return;
    // The handler usually clears itself while it runs; call a copy.
    const PendingEditsHandler handler = m_pendingEditsHandler;
    handler();
}

}
