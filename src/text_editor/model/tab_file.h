#pragma once

#include "platform/result.h"
#include "platform/whole_file.h"
#include "text_editor/model/tab.h"
#include "text_editor/model/text_file_encoding.h"

#include <QString>

namespace qm {

// A tab's file on disk: read whole with a stable date, written in the tab's
// encoding, and the texts of their failures.
namespace TabFile {

// Reads a regular file whole; fails when its date changed during the read
// (another program was writing it).
Result<WholeFile> read(const QString& path);

// Writes the tab's text in its encoding (with its mark when hasBOM)
// atomically; nothing is written when the text cannot be represented.
Result<> write(const Tab& tab, const QString& path);

// "The file "x" couldn't be opened using text encoding y."
Error unreadable(const QString& path, TextFileEncoding encoding);

}

}
