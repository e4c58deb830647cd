/*
 * Finds the notes whose name or text contains a query by reducing both sides to case-folded UTF-8
 * and searching bytes. A search deals the notes out in batches to worker threads; for a note, the
 * name is tried first, then the unsaved text if it is the open note, and otherwise the folded file
 * text, from the cache or freshly read. Workers write separate outcome slots, which the calling
 * thread merges in list order once all batches are done. The cache is shared with the storing and
 * removing calls under one mutex.
 */
#include "notes/workspace/note_content_index.h"

#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_text_decoding.h"
#include "platform/whole_file.h"

#include <QMutexLocker>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>
#include <vector>

namespace qm {

namespace {

// Plain ASCII without NUL bytes decodes to itself whatever the guesses say
// (no mark, no zero bytes for the UTF-16/32 guesses, valid UTF-8), and folds
// to its lower case.
bool isPlainAscii(const QByteArray& bytes)
{
    unsigned char high = 0;
    bool hasZero = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        high |= byte;
        hasZero |= byte == 0;
    }
    return (high & 0x80) == 0 && !hasZero;
}

void lowerAsciiInPlace(QByteArray& bytes)
{
    char* data = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // Subtracting 'A' as unsigned makes one comparison cover both ends of the range: 'Q' (81)
        // gives 16, so 32 is added for 'q' (113), while '0' (48) wraps to 239 and stays.
        data[i] = static_cast<char>(byte + ((static_cast<unsigned char>(byte - 'A') < 26) << 5));
    }
}

class Matcher {
public:
    explicit Matcher(QByteArray needle)
        : m_needle(std::move(needle))
        , m_searcher(m_needle.cbegin(), m_needle.cend())
    {
    }
    bool matches(const QByteArray& text) const
    {
        // For an empty text the search returns the end even when the needle is empty, so the
        // second test is what lets an empty query match an empty note.
        return std::search(text.cbegin(), text.cend(), m_searcher) != text.cend() || m_needle.isEmpty();
    }

private:
    QByteArray m_needle;
    // Holds iterators into m_needle, so it must be declared after it and the needle must not
    // change afterwards.
    std::boyer_moore_horspool_searcher<QByteArray::const_iterator> m_searcher;
};

struct FileOutcome {
    bool examined = false;
    bool matches = false;
    QString error;
};

// With 70 notes the batches start at 0, 32 and 64, and the last one covers just 64 to 69.
constexpr qsizetype kBatchSize = 32;

// The search's own threads, so a search started from the global pool never
// waits on work queued behind it there.
QThreadPool& searchPool()
{
    static QThreadPool pool;
    return pool;
}

}

QByteArray NoteContentIndex::fold(const QString& text) { return text.toCaseFolded().toUtf8(); }

std::optional<QByteArray> NoteContentIndex::foldNoteBytes(QByteArray bytes)
{
    if (isPlainAscii(bytes)) {
        lowerAsciiInPlace(bytes);
        return bytes;
    }
    const auto text = decodeNoteText(bytes);
    if (!text)
        return std::nullopt;
    return fold(*text);
}

// Files are examined in parallel in small batches; the results are then taken
// in the given order, so matches, the first error and where a cancelled
// search stops are the same as for a search of one file after another.
NoteContentIndex::SearchResult NoteContentIndex::search(const QString& query, const QStringList& notePaths,
                                                        const std::optional<UnsavedNote>& unsavedNote,
                                                        const CancelCheck& isCancelled)
{
    const Matcher matcher(fold(query));
    // Sized before the workers start, so they can fill different elements without a lock or a
    // reallocation.
    std::vector<FileOutcome> outcomes(static_cast<size_t>(notePaths.size()));

    const auto examine = [&](qsizetype index) {
        FileOutcome& outcome = outcomes[static_cast<size_t>(index)];
        if (isCancelled && isCancelled())
            return;
        outcome.examined = true;
        const QString& notePath = notePaths[index];
        const QString path = NotePaths::key(notePath);
        // A name match spares reading the file, so an unreadable note found by its name reports no
        // error.
        if (matcher.matches(fold(NotePaths::baseName(notePath)))) {
            outcome.matches = true;
            return;
        }
        // The unsaved note's path must already be in the form NotePaths::key gives, or the file is
        // searched instead.
        if (unsavedNote && unsavedNote->path == path) {
            outcome.matches = matcher.matches(fold(unsavedNote->text));
            return;
        }
        const auto folded = foldedText(notePath, path);
        if (!folded) {
            outcome.error = QStringLiteral("Unable to search ") + NotePaths::fileName(notePath) + QStringLiteral(": ")
                + folded.error().description;
            return;
        }
        outcome.matches = matcher.matches(*folded);
    };
    std::vector<qsizetype> batches;
    for (qsizetype start = 0; start < notePaths.size(); start += kBatchSize)
        batches.push_back(start);
    QtConcurrent::blockingMap(&searchPool(), batches, [&](qsizetype start) {
        const qsizetype end = std::min(start + kBatchSize, notePaths.size());
        for (qsizetype index = start; index < end; ++index)
            examine(index);
    });

    SearchResult result;
    for (qsizetype index = 0; index < notePaths.size(); ++index) {
        const FileOutcome& outcome = outcomes[static_cast<size_t>(index)];
        // A cancelled search ends at the first gap: if note 5 was not examined, a match already
        // found in note 6 is dropped.
        if (!outcome.examined)
            break;
        if (result.firstError.isEmpty())
            result.firstError = outcome.error;
        if (outcome.matches)
            result.matchingPaths.insert(NotePaths::key(notePaths[index]));
    }
    return result;
}

Result<QByteArray> NoteContentIndex::foldedText(const QString& notePath, const QString& key)
{
    // The date is taken before the bytes. If the file changes in between, the new text is stored
    // under the old date and is simply read again next time; the other order could keep old text
    // under a new date.
    const std::optional<FileTimestamp> date = FileInfo::modificationTime(key).toOptional();
    if (date) {
        QMutexLocker locker(&m_lock);
        const auto entry = m_entries.constFind(key);
        if (entry != m_entries.constEnd() && entry->modificationDate == date)
            return entry->foldedText;
    }
    auto bytes = WholeFile::readBytes(notePath);
    if (!bytes)
        return bytes.error();
    auto folded = foldNoteBytes(std::move(bytes.value()));
    if (!folded) {
        return Error::system(
            QStringLiteral("The file couldn’t be opened because the text encoding of its contents can’t be determined."));
    }
    // Without a date the entry is stored too, but the lookup above skips it, so the file is read
    // again.
    store(key, date, *folded);
    return std::move(*folded);
}

void NoteContentIndex::store(const QString& path, std::optional<FileTimestamp> modificationDate,
                             const QByteArray& foldedText)
{
    QMutexLocker locker(&m_lock);
    m_entries.insert(path, {modificationDate, foldedText});
}

void NoteContentIndex::remove(const QString& path)
{
    QMutexLocker locker(&m_lock);
    m_entries.remove(path);
}

void NoteContentIndex::removeAll()
{
    QMutexLocker locker(&m_lock);
    m_entries.clear();
}

// Tells whether an entry exists, not whether its date still matches the file.
bool NoteContentIndex::contains(const QString& path) const
{
    QMutexLocker locker(&m_lock);
    return m_entries.contains(path);
}

}
