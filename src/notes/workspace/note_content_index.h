#pragma once

#include "platform/result.h"
#include "platform/file_timestamp.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// Case-folded note texts kept per file while the file keeps its modification
// date, for the sidebar's content search. The search runs on a background
// thread while the workspace stores entries on the main thread; every access
// to the entries takes the lock, never while a file is read or text folded.
//
// Folded texts are kept as UTF-8: half the memory of UTF-16, and a byte
// substring search on UTF-8 finds exactly the character substrings.
class NoteContentIndex {
public:
    struct SearchResult {
        QSet<QString> matchingPaths;
        QString firstError; // empty when every file could be searched
    };
    // The open note's current text, searched instead of its file.
    struct UnsavedNote {
        QString path;
        QString text;
    };
    // Asked before each file; must be safe to call from the searching thread.
    using CancelCheck = std::function<bool()>;

    // The one folding used for queries, names, texts and stored entries.
    static QByteArray fold(const QString& text);
    // The folded text of a note file's bytes, as decodeNoteText would read
    // them; none when they cannot be decoded.
    static std::optional<QByteArray> foldNoteBytes(QByteArray bytes);

    // Notes whose name or text contains `query`, ignoring case. Stops early
    // with what it found when `isCancelled` says so.
    SearchResult search(const QString& query, const QStringList& notePaths,
                        const std::optional<UnsavedNote>& unsavedNote = std::nullopt,
                        const CancelCheck& isCancelled = {});
    // The folded text of a note (`key` its standardized path), from the
    // cache while its date is unchanged.
    Result<QByteArray> foldedText(const QString& notePath, const QString& key);

    void store(const QString& path, std::optional<FileTimestamp> modificationDate, const QByteArray& foldedText);
    void remove(const QString& path);
    void removeAll();
    bool contains(const QString& path) const;

private:
    struct Entry {
        std::optional<FileTimestamp> modificationDate;
        QByteArray foldedText;
    };

    mutable QMutex m_lock;
    QHash<QString, Entry> m_entries;
};

}
