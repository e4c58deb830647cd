#include "notes/workspace/note_conflict_copy.h"

#include "notes/workspace/note_paths.h"
#include "platform/atomic_file.h"
#include "platform/exclusive_file.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>

namespace qm {

namespace {

// The note's own name is cut, whole characters at a time, so that the
// suffix and the extension stay readable.
QString fittingName(QString base, const QString& tail)
{
    while (!base.isEmpty() && QFile::encodeName(base + tail).size() > NAME_MAX) {
        const bool pair = base.size() >= 2 && base.back().isLowSurrogate() && base[base.size() - 2].isHighSurrogate();
        base.chop(pair ? 2 : 1);
    }
    return base + tail;
}

Result<QString> writeNumberedCopy(const QString& folder, const QString& noteName, const QString& text, mode_t mode)
{
    const QString base = NotePaths::baseName(noteName);
    const QString extension = NotePaths::pathExtension(noteName);
    for (int number = 1;; ++number) {
        const QString suffix = number == 1 ? QStringLiteral(" (conflict)")
                                           : QStringLiteral(" (conflict %1)").arg(number);
        const QString path = folder + u'/' + fittingName(base, suffix + (extension.isEmpty() ? QString() : u'.' + extension));
        // Created only under a free name, so a file another program makes
        // under it at the same moment is never replaced.
        Result<> created = ExclusiveFile::create(path, text.toUtf8(), mode);
        if (!created && created.error().isErrno(EEXIST))
            continue;
        if (!created)
            return created.error();
        return path;
    }
}

}

Result<QString> writeConflictCopy(const QString& notePath, const QString& text)
{
    return writeNumberedCopy(NotePaths::parentPath(notePath), NotePaths::fileName(notePath), text, 0666);
}

QString recoveredNotesFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Recovered Notes");
}

Result<KeptEditsCopy> keepEditsCopy(const QString& notePath, const QString& text)
{
    const Result<QString> beside = writeConflictCopy(notePath, text);
    if (beside)
        return KeptEditsCopy{*beside, std::nullopt};

    const QString folder = recoveredNotesFolder();
    if (folder.isEmpty())
        return beside.error();
    // Readable by the user only: the notes may be private wherever they were.
    const Result<> made = AtomicFile::ensureFolder(folder, 0700);
    const Result<QString> recovered = made ? writeNumberedCopy(folder, NotePaths::fileName(notePath), text, 0600)
                                           : Result<QString>(made.error());
    if (!recovered) {
        return Error::system(beside.error().description + QStringLiteral(" (beside the note); ")
                             + recovered.error().description + QStringLiteral(" (in \u201C") + folder
                             + QStringLiteral("\u201D)"));
    }
    return KeptEditsCopy{*recovered, beside.error()};
}

}
