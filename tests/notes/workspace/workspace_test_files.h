#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

namespace qm {

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// What the workspace tests need beyond TestFiles: a thread without root's
// permission override, and a disk that fills up.
namespace WorkspaceTestFiles {

// Root ignores file permissions; while one of these lives the calling thread
// does not, so an unreadable folder is unreadable for the test too.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();

private:
    bool m_changed = false;
    unsigned m_effective[2] = {0, 0};
};

// Writes beyond `bytes` fail with EFBIG while one of these lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();

private:
    unsigned long m_previous = 0;
};

// A small file system of its own mounted on `folder` (hiding what is there)
// while one of these lives, seen by the calling thread only; `fill()` leaves
// no room in it, as on a full disk while the rest of the machine has space.
// Mounting needs the administrator's capability: without it `isMounted()` is false.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& folder);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    void fill();

private:
    QByteArray m_folder;
    int m_previousNamespace = -1;
    bool m_mounted = false;
};

}

}
