/*
 * Moves a tab's text between memory and disk and words the failures, naming the file without its
 * folder.
 */
#include "text_editor/model/tab_file.h"

#include "platform/atomic_file.h"
#include "text_editor/model/text_codec.h"

#include <QFileInfo>

namespace qm {

namespace TabFile {

Result<WholeFile> read(const QString& path)
{
    Result<WholeFile> file = WholeFile::read(path);
    // Bytes read during a change could mix old and new content, so they are not handed on.
    if (file && file->changedDuringRead())
        return Error::system(QStringLiteral("The file was changed by another program while it was read."));
    return file;
}

Result<> write(const Tab& tab, const QString& path)
{
    // Encoding comes before the file is touched, so a character the encoding lacks leaves the old
    // file as it was.
    std::optional<QByteArray> bytes = TextCodec::encode(tab.content.view(), tab.encoding);
    if (!bytes) {
        return Error::system(QStringLiteral("The file \"%1\" couldn't be saved using text encoding %2.")
                                 .arg(QFileInfo(path).fileName(), displayName(tab.encoding)));
    }
    if (tab.hasBOM)
        bytes->prepend(byteOrderMark(tab.encoding));
    return AtomicFile::write(path, *bytes);
}

Error unreadable(const QString& path, TextFileEncoding encoding)
{
    return Error::system(QStringLiteral("The file \"%1\" couldn't be opened using text encoding %2.")
                             .arg(QFileInfo(path).fileName(), displayName(encoding)));
}

}

}
