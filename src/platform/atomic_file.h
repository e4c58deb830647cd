#pragma once

#include "platform/file_timestamp.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace qm {

// Replaces a file's contents all at once: the bytes go to a temporary file in
// the same folder, are flushed to disk and then renamed over the name. On any
// failure the old file is left exactly as it was and the reason is returned.
//
// A symbolic link stays a link: the file it points to gets the new contents.
// Only a regular file (or a new name) is replaced, and only when the user may
// write it: the rename alone would need just the folder's permission.
namespace AtomicFile {

struct Options {
    // Mode of a file that does not exist yet (before the umask). An existing
    // file keeps its own mode...
    mode_t newFileMode = 0666;
    // ...unless this is set: the file then gets exactly this mode.
    std::optional<mode_t> mode = std::nullopt;
};

// Fails with the system's description of the error.
Result<> write(const QString& path, const QByteArray& bytes, const Options& options = {});

// As `write`, giving the modification time the new contents carry, read from
// the file written before it takes the name: reading the name afterwards
// could give the date of another program's write that came in between.
Result<FileTimestamp> writeDated(const QString& path, const QByteArray& bytes, const Options& options = {});

// Creates `path` (and missing parents) as a folder with `mode` when absent.
Result<> ensureFolder(const QString& path, mode_t mode = 0777);

}

}
