#include "notes/workspace/note_folder_scan.h"

#include "notes/workspace/note_ordering.h"
#include "notes/workspace/note_paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace qm {

namespace {

// A folder already on the way down, so a bind mount that contains itself
// cannot send the scan round forever (symbolic links are never followed).
using FolderIdentity = std::pair<dev_t, ino_t>;

struct Entry {
    QByteArray name;
    enum Kind { note, folder, skipped, unreadable } kind = skipped;
    FolderIdentity identity{};
    int error = 0;
};

// The type readdir reports, or else lstat's, relative to the open folder.
void classify(int folderFd, unsigned char type, Entry& entry)
{
    if (type == DT_LNK || (type != DT_UNKNOWN && type != DT_DIR && type != DT_REG)) {
        entry.kind = Entry::skipped;
        return;
    }
    if (type == DT_REG) {
        entry.kind = NotePaths::isNoteFile(QFile::decodeName(entry.name)) ? Entry::note : Entry::skipped;
        return;
    }
    struct stat status {};
    if (::fstatat(folderFd, entry.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = Entry::unreadable;
        entry.error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        entry.kind = Entry::folder;
        entry.identity = {status.st_dev, status.st_ino};
    } else if (S_ISREG(status.st_mode)) {
        entry.kind = NotePaths::isNoteFile(QFile::decodeName(entry.name)) ? Entry::note : Entry::skipped;
    } else {
        entry.kind = Entry::skipped;
    }
}

// Reads and classifies a folder's entries with readdir's errors seen (QDir
// hides them). Sorted byte-wise so the listing order, which decides ties, is
// the same every time.
int listFolder(const QByteArray& path, std::vector<Entry>& entries)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* directory = ::fdopendir(fd);
    if (!directory) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* found = ::readdir(directory);
        if (!found) {
            error = errno;
            break;
        }
        if (found->d_name[0] == '.')
            continue; // hidden, "." and ".."
        Entry entry;
        entry.name = QByteArray(found->d_name);
        classify(fd, found->d_type, entry);
        // A name that does not survive decoding would be listed under a
        // name that is not its own, one that may even be another file's.
        if ((entry.kind == Entry::note || entry.kind == Entry::folder)
            && QFile::encodeName(QFile::decodeName(entry.name)) != entry.name) {
            entry.kind = Entry::unreadable;
            entry.error = EILSEQ;
        }
        if (entry.kind != Entry::skipped)
            entries.push_back(std::move(entry));
    }
    ::closedir(directory);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return error;
}

Result<QList<NoteTreeItem>> scan(const QString& folder, QStringList& warnings,
                                      std::vector<FolderIdentity>& ancestors)
{
    std::vector<Entry> entries;
    if (const int error = listFolder(QFile::encodeName(folder), entries))
        return Error::fromErrno(error);

    QList<NoteTreeItem> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& entry : entries) {
        const QString name = QFile::decodeName(entry.name);
        const QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        switch (entry.kind) {
        case Entry::unreadable:
            warnings.append(name + QStringLiteral(": ") + systemErrorText(entry.error));
            break;
        case Entry::folder: {
            if (std::find(ancestors.begin(), ancestors.end(), entry.identity) != ancestors.end()) {
                warnings.append(name + QStringLiteral(": ") + systemErrorText(ELOOP));
                break;
            }
            ancestors.push_back(entry.identity);
            auto children = scan(path, warnings, ancestors);
            ancestors.pop_back();
            if (!children)
                warnings.append(name + QStringLiteral(": ") + children.error().description);
            else
                items.append({path, name, true, std::move(children.value())});
            break;
        }
        case Entry::note:
            items.append({path, NotePaths::baseName(name), false, {}});
            break;
        case Entry::skipped:
            break;
        }
    }
    NoteOrdering::sortByScanOrder(items);
    return items;
}

}

Result<QList<NoteTreeItem>> scanNoteFolder(const QString& folder, QStringList& warnings)
{
    std::vector<FolderIdentity> ancestors;
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0)
        ancestors.push_back({status.st_dev, status.st_ino});
    return scan(folder, warnings, ancestors);
}

}
