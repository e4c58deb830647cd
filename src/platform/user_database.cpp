/*
 * Asks getpwuid_r for the passwd entry of the real user id and decodes its folder from the file
 * system's encoding.
 */
#include "platform/user_database.h"

#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace qm {

namespace UserDatabase {

std::optional<QString> homeFolder()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small: it doubles, from 16384 to 32768 say, until it reaches
    // 1 MiB.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] == '\0')
        return std::nullopt;
    return QFile::decodeName(found->pw_dir);
}

}

}
