/*
 * Scans real folders on disk and compares the whole resulting tree, written as one string, with
 * the expected one. Two outcomes are kept apart: a problem with an entry below the root becomes a
 * warning and the rest is still listed, while a root that cannot be listed fails the scan. The
 * warnings are collected in a list the caller passes in. Where a test changes permissions or
 * mounts a folder, it undoes that before its first assertion on the result.
 */
#include "notes/workspace/note_folder_scan.h"

#include "support/test_files.h"
#include "workspace_test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

using namespace TestFiles;
using namespace WorkspaceTestFiles;

namespace {

// The tree as "name" for notes and "name/[...]" for folders, to compare whole.
QString shape(const QList<NoteTreeItem>& items)
{
    // Recurses into folders, so one comparison covers names, nesting and order: a folder a holding
    // Sub and a note n gives "a/[Sub/[],n]".
    QStringList parts;
    for (const NoteTreeItem& item : items)
        parts.append(item.isDirectory ? item.name + QStringLiteral("/[") + shape(item.children) + u']' : item.name);
    return parts.join(u',');
}

class NoteFolderScan : public testing::Test {
protected:
    QTemporaryDir root;
    QString path(const QString& relative) const { return root.path() + u'/' + relative; }
};

TEST_F(NoteFolderScan, ListsNoteFilesOnlyAndSkipsHiddenEntriesAndLinks)
{
    for (const char* name : {"a.MD", "b.Markdown", "c.txt", "d.rtf", ".e.md", ".quillmere.json", "noext"})
        write(path(QString::fromUtf8(name)), "x");
    // Both links lead to things that would be listed under their own names; "loop" leads back to
    // the root, so following it would not end.
    ASSERT_TRUE(QFile::link(path("a.MD"), path("f.md")));
    ASSERT_TRUE(QFile::link(root.path(), path("loop")));
    makeFolder(path("Empty"));
    makeFolder(path(".hidden"));
    write(path(".hidden/g.md"), "x");

    QStringList warnings;
    const auto tree = scanNoteFolder(root.path(), warnings);
    ASSERT_TRUE(tree);
    EXPECT_EQ(shape(*tree), QStringLiteral("Empty/[],a,b,c"));
    EXPECT_TRUE(warnings.isEmpty());
    // The shown name has lost its extension, but the url keeps the file name with its capitals.
    EXPECT_EQ(tree->at(1).url, path("a.MD"));
    EXPECT_TRUE(tree->at(0).isDirectory);
}

TEST_F(NoteFolderScan, SortsFoldersFirstIgnoringCaseAndDigitRunsByValue)
{
    makeFolder(path("B"));
    makeFolder(path("a"));
    write(path("Plan 10.md"), "");
    write(path("Plan 2.md"), "");
    makeFolder(path("a/Sub"));
    write(path("a/Plan 2.md"), "");

    QStringList warnings;
    const auto tree = scanNoteFolder(root.path(), warnings);
    ASSERT_TRUE(tree);
    // By character code B would come before a, and "Plan 10" before "Plan 2". Folders come first
    // on each level, not just at the top.
    EXPECT_EQ(shape(*tree), QStringLiteral("a/[Sub/[],Plan 2],B/[],Plan 2,Plan 10"));
    // Same name, two identities.
    EXPECT_NE(tree->at(0).children.at(1).id(), tree->at(2).id());
    // Flattening walks depth first and leaves folders out, so the note inside a precedes those
    // beside it, and the first note is a nested one.
    EXPECT_EQ(flattenNoteURLs(*tree), (QStringList{path("a/Plan 2.md"), path("Plan 2.md"), path("Plan 10.md")}));
    EXPECT_EQ(firstNoteURL(*tree), path("a/Plan 2.md"));
}

TEST_F(NoteFolderScan, AnUnreadableSubfolderIsAWarningAndTheRestIsListed)
{
    makeFolder(path("Locked"));
    write(path("Locked/secret.md"), "x");
    write(path("open.md"), "x");
    ::chmod(QFile::encodeName(path("Locked")).constData(), 0);

    QStringList warnings;
    // Starts as an empty list because the scan is assigned inside the scope below and read after
    // it.
    Result<QList<NoteTreeItem>> tree = QList<NoteTreeItem>();
    {
        WithoutPermissionOverride restricted;
        tree = scanNoteFolder(root.path(), warnings);
    }
    ::chmod(QFile::encodeName(path("Locked")).constData(), 0755);
    // The mode was put back first: a failed ASSERT leaves the test at once, and the temporary
    // folder could then not be removed.
    ASSERT_TRUE(tree);
    // The locked folder is left out altogether, unlike an empty one, which would show as
    // "Locked/[]".
    EXPECT_EQ(shape(*tree), QStringLiteral("open"));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Locked: Permission denied")});
}

// Names given as bytes: some are not valid UTF-8.
void writeNamed(const QByteArray& path, const QByteArray& bytes)
{
    // Opened with the raw bytes, since a QString cannot carry a name that is not valid UTF-8
    // unchanged.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

TEST_F(NoteFolderScan, NamesThatAreNotValidTextAreWarningsNotNotes)
{
    const QByteArray top = QFile::encodeName(root.path()) + '/';
    writeNamed(top + "caf\xe9.md", "latin-1 name");
    // These three bytes are valid UTF-8 for U+FFFD, the character a lossy conversion puts in place
    // of \xe9 above. Both names therefore look the same as text, and only this one can be opened
    // by it.
    writeNamed(top + "caf\xef\xbf\xbd.md", "replacement character name");
    writeNamed(top + "photo\xff.jpg", "no note");
    ASSERT_EQ(::mkdir((top + "dir\xff").constData(), 0755), 0);
    // Must not turn up in the tree: its folder has a name that cannot be turned into a usable
    // path.
    writeNamed(top + "dir\xff/inside.md", "in a folder of a bad name");
    ASSERT_EQ(::mkdir((top + "dir\xef\xbf\xbd").constData(), 0755), 0);

    QStringList warnings;
    const auto tree = scanNoteFolder(root.path(), warnings);
    ASSERT_TRUE(tree);
    const QString replacement(QChar::ReplacementCharacter);
    EXPECT_EQ(shape(*tree), QStringLiteral("dir%1/[],caf%1").arg(replacement));
    ASSERT_EQ(flattenNoteURLs(*tree).size(), 1);
    EXPECT_EQ(read(flattenNoteURLs(*tree).first()), QByteArray("replacement character name"))
        << "the listed name reaches its own file";
    const QString notText = QStringLiteral(": Invalid or incomplete multibyte or wide character");
    // Two warnings for three bad names: photo\xff.jpg is no note, so it is passed over silently.
    // The text is the system's message for EILSEQ.
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("caf") + replacement + QStringLiteral(".md") + notText,
                                     QStringLiteral("dir") + replacement + notText}));
}

TEST_F(NoteFolderScan, AFolderThatCannotBeListedFailsTheScan)
{
    QStringList warnings;
    const auto missing = scanNoteFolder(path("nowhere"), warnings);
    ASSERT_FALSE(missing);
    // The reason is in the returned error, not in the warnings.
    EXPECT_EQ(missing.error().description, QStringLiteral("No such file or directory"));

    write(path("file.md"), "x");
    EXPECT_FALSE(scanNoteFolder(path("file.md"), warnings));
}

TEST_F(NoteFolderScan, AFolderMountedInsideItselfDoesNotLoop)
{
    makeFolder(path("inner"));
    write(path("note.md"), "x");
    // Bind mounts need a privilege that test machines often lack, so a refusal skips the test
    // instead of failing it.
    if (::mount(QFile::encodeName(root.path()).constData(), QFile::encodeName(path("inner")).constData(), nullptr,
                MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "bind mounts are not allowed here";
    }
    QStringList warnings;
    const auto tree = scanNoteFolder(root.path(), warnings);
    ::umount(QFile::encodeName(path("inner")).constData());
    // The mount is already gone here, so a failed assertion cannot leave it behind.
    ASSERT_TRUE(tree);
    EXPECT_EQ(shape(*tree), QStringLiteral("note"));
    // The inner folder is the root under a second path. It is reported with the ELOOP text and
    // left out, while the note beside it is still listed.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("inner: Too many levels of symbolic links")});
}

}

}
