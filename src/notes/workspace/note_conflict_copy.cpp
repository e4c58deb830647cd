#include "notes/workspace/note_conflict_copy.h"

#include "notes/workspace/note_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_timestamp.h"

namespace qm {

Result<QString> writeConflictCopy(const QString& notePath, const QString& text)
{
    const QString folder = NotePaths::parentPath(notePath);
    const QString base = NotePaths::baseName(notePath);
    const QString extension = NotePaths::pathExtension(notePath);
    for (int number = 1;; ++number) {
        const QString suffix = number == 1 ? QStringLiteral(" (conflict)")
                                           : QStringLiteral(" (conflict %1)").arg(number);
        const QString name = base + suffix + (extension.isEmpty() ? QString() : u'.' + extension);
        const QString path = folder + u'/' + name;
        if (FileInfo::entryExists(path))
            continue;
        if (Result<> written = AtomicFile::write(path, text.toUtf8()); !written)
            return written.error();
        return path;
    }
}

}
