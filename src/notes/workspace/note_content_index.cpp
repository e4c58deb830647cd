#include "notes/workspace/note_content_index.h"

#include "notes/workspace/note_file_reading.h"
#include "notes/workspace/note_paths.h"
#include "notes/workspace/note_text_decoding.h"

#include <QMutexLocker>
#include <QStringMatcher>

QString NoteContentIndex::fold(const QString& text) { return text.toCaseFolded(); }

NoteContentIndex::SearchResult NoteContentIndex::search(const QString& query, const QStringList& urls,
                                                        const std::optional<UnsavedNote>& unsavedNote,
                                                        const CancelCheck& isCancelled)
{
    const QStringMatcher matcher(fold(query), Qt::CaseSensitive);
    SearchResult result;
    for (const QString& url : urls) {
        if (isCancelled && isCancelled())
            break;
        const QString path = NotePaths::key(url);
        if (matcher.indexIn(fold(NotePaths::baseName(url))) >= 0) {
            result.matchingPaths.insert(path);
            continue;
        }
        QString content;
        if (unsavedNote && unsavedNote->path == path) {
            content = fold(unsavedNote->text);
        } else {
            auto folded = foldedText(url, path);
            if (!folded) {
                if (result.firstError.isEmpty()) {
                    result.firstError = QStringLiteral("Unable to search ") + NotePaths::fileName(url)
                        + QStringLiteral(": ") + folded.error().description;
                }
                continue;
            }
            content = std::move(folded.value());
        }
        if (matcher.indexIn(content) >= 0)
            result.matchingPaths.insert(path);
    }
    return result;
}

NoteOutcome<QString> NoteContentIndex::foldedText(const QString& url, const QString& path)
{
    const std::optional<FileTimestamp> date = FileInfo::modificationTime(path);
    if (date) {
        QMutexLocker locker(&m_lock);
        const auto entry = m_entries.constFind(path);
        if (entry != m_entries.constEnd() && entry->modificationDate == date)
            return entry->foldedText;
    }
    const auto bytes = readNoteFile(url);
    if (!bytes)
        return bytes.error();
    const auto text = decodeNoteText(*bytes);
    if (!text) {
        return NoteError::system(
            QStringLiteral("The file couldn’t be opened because the text encoding of its contents can’t be determined."));
    }
    QString folded = fold(*text);
    store(path, date, folded);
    return folded;
}

void NoteContentIndex::store(const QString& path, std::optional<FileTimestamp> modificationDate,
                             const QString& foldedText)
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

bool NoteContentIndex::contains(const QString& path) const
{
    QMutexLocker locker(&m_lock);
    return m_entries.contains(path);
}
