#include "notes/document/note_document.h"

#include <algorithm>

namespace qm {

namespace {

// Room for typing left in the text's buffer: a buffer that is full grows by
// a new one and a copy of the whole note, which a keystroke should not wait for.
constexpr qsizetype kLeastRoom = 4096;
constexpr qsizetype kMostRoom = 1024 * 1024;
// From this length on a snapshot goes into a buffer made ready before, not into fresh memory.
constexpr qsizetype kPreparedSnapshotsFrom = 512 * 1024;

qsizetype withRoom(qsizetype size) { return size + std::clamp(size / 32, kLeastRoom, kMostRoom); }

// A string with a buffer of its own, whoever else holds `text`'s.
QString ownCopy(QStringView text) { return text.isEmpty() ? QString() : QString(text.data(), text.size()); }

QString ownCopyWithRoom(QStringView text)
{
    QString copy;
    copy.reserve(withRoom(text.size()));
    copy.append(text);
    return copy;
}

// Where two texts start and stop differing, never inside a CR LF.
NoteDocument::Change differenceOf(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first - before.begin();
    if (prefix > 0 && before[prefix - 1] == u'\r')
        --prefix;
    const qsizetype limit = shorter - prefix;
    qsizetype suffix = std::mismatch(before.rbegin(), before.rbegin() + limit, after.rbegin()).first - before.rbegin();
    const qsizetype oldEnd = before.size() - suffix;
    const qsizetype newEnd = after.size() - suffix;
    const bool splitsPair = suffix > 0 && before[oldEnd] == u'\n'
        && ((oldEnd > 0 && before[oldEnd - 1] == u'\r') || (newEnd > 0 && after[newEnd - 1] == u'\r'));
    if (splitsPair)
        --suffix;
    return {prefix, before.size() - suffix - prefix, after.size() - suffix - prefix};
}

}

NoteDocument::NoteDocument(QObject* parent)
    : QObject(parent)
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(defaultSettleDelay);
    // Every edit restarts the wait, whoever sent it.
    connect(this, &NoteDocument::edits, &m_settleTimer, qOverload<>(&QTimer::start));
    connect(&m_settleTimer, &QTimer::timeout, this, &NoteDocument::editsSettled);
}

QString NoteDocument::snapshot() const
{
    if (!m_snapshot)
        m_snapshot = copyOfText();
    return *m_snapshot;
}

QString NoteDocument::copyOfText() const
{
    if (m_text.size() < kPreparedSnapshotsFrom)
        return ownCopy(m_text);
    QString copy;
    for (QString& retired : m_retiredSnapshots) {
        if (retired.capacity() >= m_text.size() && retired.isDetached()) {
            copy = std::exchange(retired, QString());
            break;
        }
    }
    if (copy.isNull())
        copy = m_nextSnapshotBuffer.take(m_text.size());
    if (copy.isNull())
        return ownCopyWithRoom(m_text);
    copy.resize(m_text.size());
    std::copy(m_text.cbegin(), m_text.cend(), copy.data());
    return copy;
}

void NoteDocument::retireSnapshot()
{
    if (!m_snapshot)
        return;
    if (m_snapshot->size() >= kPreparedSnapshotsFrom) {
        std::move_backward(m_retiredSnapshots.begin(), m_retiredSnapshots.end() - 1, m_retiredSnapshots.end());
        m_retiredSnapshots.front() = std::move(*m_snapshot);
    }
    m_snapshot.reset();
}

bool NoteDocument::textEquals(const QString& text) const
{
    return (m_snapshot && m_snapshot->isSharedWith(text)) || m_text == text;
}

QString NoteDocument::bufferFor(QStringView text) { return ownCopyWithRoom(text); }

void NoteDocument::replaceText(const QString& text) { replaceText(text, ownCopyWithRoom(text)); }

void NoteDocument::replaceText(const QString& text, QString buffer)
{
    Q_ASSERT(buffer == text);
    // The caller's string stays theirs; it is as good as a snapshot.
    m_text = std::move(buffer);
    m_snapshot = text;
    m_retiredSnapshots = {};
    m_nextSnapshotBuffer.reset();
    if (text.size() >= kPreparedSnapshotsFrom)
        m_nextSnapshotBuffer.prepare(withRoom(text.size()));
    ++m_revision;
    m_statistics.update(text, true);
    emit revisionChanged(m_revision);
}

void NoteDocument::applyUserEdit(qsizetype position, qsizetype removed, QStringView inserted, EditSource source)
{
    Q_ASSERT(position >= 0 && removed >= 0 && position + removed <= m_text.size());
    retireSnapshot();
    m_text.replace(position, removed, inserted.data(), inserted.size());
    // Counted once typing pauses, from the text as it is then.
    m_statistics.updateAfterDelay([this] { return snapshot(); });
    emit edits();
    emit userEdits(source, Change{position, removed, inserted.size()});
}

void NoteDocument::applyUserEdit(const QString& text, EditSource source)
{
    const Change change = differenceOf(m_text, text);
    applyUserEdit(change.position, change.removed, QStringView(text).mid(change.position, change.added), source);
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
