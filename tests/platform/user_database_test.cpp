#include "platform/user_database.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace qm {

// The tests' HOME is a temporary folder; the user database still knows the
// real home.
TEST(UserDatabase, HomeFolderIsTheDatabasesNotTheEnvironments)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::optional<QString> home = UserDatabase::homeFolder();
    ASSERT_TRUE(home);
    EXPECT_EQ(*home, QFile::decodeName(entry->pw_dir));
    EXPECT_NE(*home, QFile::decodeName(std::getenv("HOME")));
}

}
