#include "notes/workspace/note_conflict_copy.h"

#include "notes/workspace/note_paths.h"
#include "platform/exclusive_file.h"

#include <cerrno>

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
        // Created only under a free name, so a file another program makes
        // under it at the same moment is never replaced.
        Result<> created = ExclusiveFile::create(path, text.toUtf8());
        if (!created && created.error().isErrno(EEXIST))
            continue;
        if (!created)
            return created.error();
        return path;
    }
}

}
