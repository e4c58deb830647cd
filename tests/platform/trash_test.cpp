/*
 * Moves a real file to the trash and checks where it ended up, then checks that a missing file
 * gives an error.
 */
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {

TEST(Trash, MovesTheFileIntoTheTrashEvenWhenTheDataFolderIsMissing)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Removes the whole generic data folder, so moveToTrash has to create the path to the trash
    // itself. This relies on the tests running with a temporary home.
    QDir(dataFolder).removeRecursively();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old note.md"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bye");
    file.close();

    const Result<QString> trashed = Trash::moveToTrash(path);
    ASSERT_TRUE(trashed);
    const QString trashedPath = *trashed;
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(trashedPath.startsWith(dataFolder)) << trashedPath.toStdString();
    EXPECT_TRUE(QFile::exists(trashedPath));
    // The file must not have landed under its bare name in the working directory either.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("old note.md"))));
}

TEST(Trash, AMissingFileIsAnError)
{
    EXPECT_FALSE(Trash::moveToTrash(QStringLiteral("/nonexistent/quillmere.md")));
}

}
