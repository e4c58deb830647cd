#pragma once

#include "platform/file_timestamp.h"
#include "platform/result.h"
#include "text_editor/model/text_file_encoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One tab as the session snapshot keeps it.
struct SavedTab {
    QString content;
    std::optional<QString> fileURL;           // absolute URL string
    std::optional<QByteArray> fileBookmark;
    // Stored as seconds since 2001-01-01 UTC in a double, so it holds about
    // a tenth of a microsecond; see sameStoredDate().
    std::optional<FileTimestamp> fileModificationDate;
    std::optional<bool> hasBOM;               // read when present, never written
    bool isEdited = false;
    std::optional<TextFileEncoding> encoding;

    bool operator==(const SavedTab&) const = default;
};

// The text editor's tabs between runs: "previous-session.json".
struct SessionSnapshot {
    QList<SavedTab> tabs;
    int selectedTabIndex = 0;

    bool operator==(const SessionSnapshot&) const = default;

    // Compact JSON; keys without a value are left out.
    QByteArray toJson() const;
    // Fails when the bytes are not a snapshot (bad JSON, a missing required
    // key, a wrong type, an unknown encoding).
    static Result<SessionSnapshot> fromJson(const QByteArray& json);

    // The date as the JSON number holds it.
    static double secondsSinceReferenceDate(FileTimestamp date);
    // None for a number no file's date could be.
    static std::optional<FileTimestamp> dateFromSecondsSinceReferenceDate(double seconds);
    // Whether a file's date is the one a snapshot stored, to the precision
    // the snapshot keeps.
    static bool sameStoredDate(FileTimestamp stored, FileTimestamp fileDate);
};

}
