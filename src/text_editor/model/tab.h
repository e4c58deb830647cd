#pragma once

#include "platform/file_timestamp.h"
#include "text_editor/model/text_buffer.h"
#include "text_editor/model/text_file_encoding.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace qm {

// One text-editor tab: a value the tab manager owns and hands out as copies.
struct Tab {
    QUuid id = QUuid::createUuid();
    TextBuffer content;
    QUrl fileURL; // a local file URL; empty for an untitled tab
    bool isEdited = false;
    bool hasSecurityScopedAccess = false;
    TextFileEncoding encoding = TextFileEncoding::utf8;
    // As last read or written; none when it could not be established, which
    // turns autosave off for the tab.
    std::optional<FileTimestamp> fileModificationDate;
    bool hasBOM = false;

    // A new untitled, empty, unedited UTF-8 tab with a fresh id.
    static Tab empty() { return Tab{}; }

    bool hasFile() const { return !fileURL.isEmpty(); }
    // The local path of fileURL; empty for an untitled tab.
    QString filePath() const;
    // The last path component of fileURL, or "Untitled".
    QString fileName() const;
    // Untitled, unedited and empty: an open may put a file into it.
    bool isPristine() const { return !hasFile() && !isEdited && content.isEmpty(); }

    bool operator==(const Tab&) const = default;
};

}
