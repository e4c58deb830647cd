/*
 * Checks that resolving a bookmark gives back a path only when that path is absolute and exists,
 * while namedPath gives the path whether or not anything is there.
 */
#include "platform/bookmark.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {

TEST(Bookmark, ResolvesOnlyAbsolutePathsThatExist)
{
    QTemporaryDir folder;
    EXPECT_EQ(Bookmark::resolve(Bookmark::create(folder.path())), folder.path());
    // Making a bookmark for a missing path may succeed; the refusal is looked for in what resolve
    // returns.
    EXPECT_FALSE(Bookmark::resolve(Bookmark::create(folder.path() + QStringLiteral("/gone"))));
    EXPECT_FALSE(Bookmark::resolve(Bookmark::create(QStringLiteral("relative/path"))));
    EXPECT_FALSE(Bookmark::resolve(Bookmark::create(QString())));
    EXPECT_FALSE(Bookmark::resolve(QByteArray("not a bookmark")));
    EXPECT_FALSE(Bookmark::resolve(QByteArray()));

    // What it names, there or not.
    EXPECT_EQ(Bookmark::namedPath(Bookmark::create(folder.path() + QStringLiteral("/gone/"))),
              folder.path() + QStringLiteral("/gone"));
    EXPECT_FALSE(Bookmark::namedPath(Bookmark::create(QStringLiteral("relative/path"))));
    EXPECT_FALSE(Bookmark::namedPath(QByteArray("not a bookmark")));
}

}
