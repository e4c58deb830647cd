#include "notes/workspace/note_folder_scan.h"

#include "notes/workspace/note_ordering.h"
#include "notes/workspace/note_paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A folder already on the way down, so a bind mount that contains itself
// cannot send the scan round forever (symbolic links are never followed).
using FolderIdentity = std::pair<dev_t, ino_t>;

// Reads a folder's entry names, with readdir's errors seen (QDir hides them).
// Sorted byte-wise so the listing order, which decides ties, is the same every time.
int listFolder(const QByteArray& path, std::vector<QByteArray>& names)
{
    DIR* directory = ::opendir(path.constData());
    if (!directory)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            error = errno;
            break;
        }
        if (entry->d_name[0] == '.')
            continue; // hidden, "." and ".."
        names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return error;
}

NoteOutcome<QList<NoteTreeItem>> scan(const QString& folder, QStringList& warnings,
                                      std::vector<FolderIdentity>& ancestors)
{
    const QByteArray encodedFolder = QFile::encodeName(folder);
    std::vector<QByteArray> names;
    if (const int error = listFolder(encodedFolder, names))
        return NoteError::system(errorText(error));

    QList<NoteTreeItem> items;
    for (const QByteArray& encodedName : names) {
        const QString name = QFile::decodeName(encodedName);
        const QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        struct stat status {};
        if (::lstat((encodedFolder + '/' + encodedName).constData(), &status) != 0) {
            warnings.append(name + QStringLiteral(": ") + errorText(errno));
            continue;
        }
        if (S_ISLNK(status.st_mode))
            continue;
        if (S_ISDIR(status.st_mode)) {
            const FolderIdentity identity{status.st_dev, status.st_ino};
            if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) {
                warnings.append(name + QStringLiteral(": ") + errorText(ELOOP));
                continue;
            }
            ancestors.push_back(identity);
            auto children = scan(path, warnings, ancestors);
            ancestors.pop_back();
            if (!children) {
                warnings.append(name + QStringLiteral(": ") + children.error().description);
                continue;
            }
            items.append({path, name, true, std::move(children.value())});
            continue;
        }
        if (NotePaths::isNoteFile(name))
            items.append({path, NotePaths::baseName(name), false, {}});
    }
    NoteOrdering::sortByScanOrder(items);
    return items;
}

}

NoteOutcome<QList<NoteTreeItem>> scanNoteFolder(const QString& folder, QStringList& warnings)
{
    std::vector<FolderIdentity> ancestors;
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0)
        ancestors.push_back({status.st_dev, status.st_ino});
    return scan(folder, warnings, ancestors);
}
