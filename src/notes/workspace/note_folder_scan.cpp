#include "notes/workspace/note_folder_scan.h"

#include "notes/workspace/note_names.h"
#include "notes/workspace/note_ordering.h"
#include "notes/workspace/note_paths.h"
#include "platform/exclusive_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
// hides them); the names a case-only rename cut short left go to `leftovers`.
int listFolder(const QByteArray& path, std::vector<Entry>& entries, std::vector<QByteArray>& leftovers)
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
        if (std::strncmp(found->d_name, ".rename-", 8) == 0 && found->d_type != DT_DIR && found->d_type != DT_LNK)
            leftovers.emplace_back(found->d_name);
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
    return error;
}

// A note a case-only rename left under its hidden name (the program was
// killed between the two steps) goes to the name it was going to.
void finishInterruptedRenames(const QString& folder, const std::vector<QByteArray>& leftovers,
                              std::vector<Entry>& entries, QStringList& warnings, QStringList* restored)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    for (const QByteArray& leftover : leftovers) {
        const QString hidden = QFile::decodeName(leftover);
        const std::optional<QString> target = NoteNames::hiddenRenameTarget(hidden);
        struct stat status {};
        if (!target || QFile::encodeName(hidden) != leftover
            || ::lstat(QFile::encodeName(prefix + hidden).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (const Result<> moved = ExclusiveFile::move(prefix + hidden, prefix + *target); !moved) {
            warnings.append(hidden + QStringLiteral(": ") + moved.error().description);
            continue;
        }
        Entry entry;
        entry.name = QFile::encodeName(*target);
        entry.kind = Entry::note;
        entries.push_back(std::move(entry));
        if (restored)
            restored->append(prefix + *target);
    }
}

Result<QList<NoteTreeItem>> scan(const QString& folder, QStringList& warnings, QStringList* restored,
                                 std::vector<FolderIdentity>& ancestors)
{
    std::vector<Entry> entries;
    std::vector<QByteArray> leftovers;
    if (const int error = listFolder(QFile::encodeName(folder), entries, leftovers))
        return Error::fromErrno(error);
    finishInterruptedRenames(folder, leftovers, entries, warnings, restored);
    // Byte-wise, so the listing order, which decides ties, is the same every time.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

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
            auto children = scan(path, warnings, restored, ancestors);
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

Result<QList<NoteTreeItem>> scanNoteFolder(const QString& folder, QStringList& warnings, QStringList* restored)
{
    std::vector<FolderIdentity> ancestors;
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0)
        ancestors.push_back({status.st_dev, status.st_ino});
    return scan(folder, warnings, restored, ancestors);
}

}
