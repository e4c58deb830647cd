#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

namespace qm {

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }



// Small file helpers for the workspace tests, all on real temporary folders.
namespace WorkspaceTestFiles {

void write(const QString& path, const QByteArray& bytes);
QByteArray read(const QString& path);
bool exists(const QString& path);
void makeFolder(const QString& path);
// Another program rewrites the file. Its date is moved on by a second so the
// change is seen even within the file system's timestamp granularity.
void writeExternally(const QString& path, const QByteArray& bytes);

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

}

}
