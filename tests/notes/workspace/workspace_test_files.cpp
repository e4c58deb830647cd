/*
 * Makes file access fail on purpose and restores the earlier conditions on destruction. Each
 * constructor records what it changes for its destructor to put back. Capabilities and the mount
 * namespace belong to the calling thread, so those objects must be destroyed on the thread that
 * made them, while the size limit holds for the whole process.
 */
#include "workspace_test_files.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm {

namespace WorkspaceTestFiles {

namespace {
// Version 3 spreads the capability sets over two elements, so both must be passed. Process id 0
// means the calling thread.
bool capabilities(__user_cap_data_struct data[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
}

WithoutPermissionOverride::WithoutPermissionOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false) || (data[0].effective & kOverrides) == 0)
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Only the effective set shrinks; the permitted set stays, which lets the destructor raise the
    // bits again.
    data[0].effective &= ~kOverrides;
    m_changed = capabilities(data, true);
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    if (!m_changed)
        return;
    __user_cap_data_struct data[2] = {};
    capabilities(data, false);
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    capabilities(data, true);
}

FileSizeLimit::FileSizeLimit(long bytes)
{
    // Otherwise the signal's default action would end the process before write could return EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    // The hard limit is untouched, so the old soft limit can be restored without privileges.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previous;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

SmallFileSystem::SmallFileSystem(const QString& folder)
    : m_folder(QFile::encodeName(folder))
{
    // Kept open as the way back for setns.
    m_previousNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_previousNamespace < 0)
        return;
    // A mount namespace of this thread's own, so the mount never shows
    // elsewhere and goes with it.
    if (::unshare(CLONE_NEWNS) != 0) {
        ::close(m_previousNamespace);
        m_previousNamespace = -1;
        return;
    }
    ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
    if (m_previousNamespace >= 0) {
        ::setns(m_previousNamespace, CLONE_NEWNS);
        ::close(m_previousNamespace);
    }
}

void SmallFileSystem::fill()
{
    const int file = ::open((m_folder + "/.filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const QByteArray block(4096, 'x');
    // A short write still counts as progress; the loop ends only when nothing more is written.
    while (::write(file, block.constData(), block.size()) > 0) { }
    // The last few bytes of a partly used block.
    while (::write(file, "x", 1) > 0) { }
    ::close(file);
}

}

}
