// The autosave writes on a thread of its own. Here each of its writes is held
// at the start until the test lets it go, so the test acts while one is in
// flight: the window goes on, the last text wins, a change from outside is
// never overwritten, and whatever ends the note's time on screen (quit,
// another note, deletion, a return to the application) waits for the write.
#include "workspace_fixture.h"

#include "support/eventually.h"

#include <QMutex>
#include <QSemaphore>

#include <atomic>

namespace qm {

using namespace TestFiles;

namespace {

const QString kConflictSave =
    QStringLiteral("Unable to save the note: The note changed outside Quillmere. Reload it before saving to avoid losing those changes.");

// Long enough for any machine; a write on the window's own thread would sit
// this long, and the test would see it was not held.
constexpr int kLongestHoldMs = 10000;

class HeldAutosaveWrites : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        addNote("a.md", "alpha");
        addNote("b.md", "beta");
        beforeAutosaveWrite = [this] {
            {
                const QMutexLocker lock(&m_mutex);
                m_onDiskAtWrite.append(read(path("a.md")));
            }
            ++m_writesStarted;
            m_release.tryAcquire(1, kLongestHoldMs);
        };
        loadedModel();
        ASSERT_EQ(model->selectedNoteURL(), path("a.md"));
    }
    void TearDown() override
    {
        m_release.release(100);
        model.reset();
    }

    // Types `text` and waits until its write is held: the file is untouched
    // and the window is free meanwhile.
    void typeAndHoldWrite(const QString& text)
    {
        const int before = m_writesStarted;
        type(text);
        ASSERT_EVENTUALLY(m_writesStarted == before + 1);
        EXPECT_NE(read(path("a.md")), text.toUtf8()) << "the write must wait for the test";
        EXPECT_TRUE(model->hasUnsavedChanges());
        EXPECT_TRUE(model->hasPendingAutosave());
    }
    void releaseWrite() { m_release.release(); }
    int writesStarted() const { return m_writesStarted; }
    // What "a.md" held as each write began.
    QList<QByteArray> onDiskAtWrite()
    {
        const QMutexLocker lock(&m_mutex);
        return m_onDiskAtWrite;
    }
    QStringList keptEdits()
    {
        return settings.store().value(NotesWorkspaceModel::keptEditsKey).toStringList();
    }

private:
    std::atomic<int> m_writesStarted{0};
    QSemaphore m_release;
    QMutex m_mutex;
    QList<QByteArray> m_onDiskAtWrite;
};

// Keys typed while a write is held: the older text is never written after
// the newer one, and what was typed in between is written once, whole.
TEST_F(HeldAutosaveWrites, TheLastTextTypedIsWhatStaysOnDisk)
{
    typeAndHoldWrite(QStringLiteral("one"));
    type(QStringLiteral("one two"));
    type(QStringLiteral("one two three"));
    releaseWrite();
    ASSERT_EVENTUALLY(writesStarted() == 2);
    EXPECT_EQ(read(path("a.md")), QByteArray("one")) << "the second write starts after the first is over";
    releaseWrite();
    ASSERT_EVENTUALLY(!model->hasPendingAutosave());
    EXPECT_EQ(read(path("a.md")), QByteArray("one two three"));
    EXPECT_EQ(onDiskAtWrite(), (QList<QByteArray>{"alpha", "one"}));
    EXPECT_EQ(model->lastSavedContent(), QStringLiteral("one two three"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_EQ(model->errorMessage(), QString());
}

// Another program writes the note while the autosave is on its way: the
// write finds it, says so once, and neither it nor the next one overwrites.
TEST_F(HeldAutosaveWrites, AChangeFromOutsideFoundByTheWriteIsReportedAndKept)
{
    typeAndHoldWrite(QStringLiteral("mine"));
    writeExternally(path("a.md"), "their text");
    releaseWrite();
    ASSERT_EVENTUALLY(!model->hasPendingAutosave());
    EXPECT_EQ(model->errorMessage(), kConflictSave);
    EXPECT_EQ(read(path("a.md")), QByteArray("their text"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_EQ(model->document().text(), QStringLiteral("mine"));
    EXPECT_TRUE(model->hasUnsavableEdits());

    model->setErrorMessage(QString());
    typeAndHoldWrite(QStringLiteral("mine, more"));
    releaseWrite();
    ASSERT_EVENTUALLY(!model->hasPendingAutosave());
    EXPECT_EQ(read(path("a.md")), QByteArray("their text"));
    EXPECT_EQ(model->errorMessage(), QString()) << "typing on does not bring the message back";
}

// Quit comes while a write is on its way, with or without keys typed after
// it began: every character is in the file when quitting is over.
TEST_F(HeldAutosaveWrites, QuittingDuringAWriteLeavesEveryCharacterOnDisk)
{
    for (const QString& typedAfter : {QString(), QStringLiteral(" two")}) {
        SCOPED_TRACE(typedAfter.toStdString());
        const QString text = QStringLiteral("one %1").arg(writesStarted()) + typedAfter;
        typeAndHoldWrite(text.chopped(typedAfter.size()));
        if (!typedAfter.isEmpty())
            type(text);
        releaseWrite();
        model->applicationWillTerminate();
        EXPECT_EQ(read(path("a.md")), text.toUtf8());
        EXPECT_FALSE(model->hasUnsavedChanges());
        EXPECT_FALSE(model->hasPendingAutosave());
    }
    EXPECT_FALSE(exists(path("a (conflict).md")));
    EXPECT_EQ(keptEdits(), QStringList());
}

// The write in flight at quit fails: the edits go to a copy the next start names.
TEST_F(HeldAutosaveWrites, AWriteThatFailsAtQuitKeepsTheEditsAsACopy)
{
    typeAndHoldWrite(QStringLiteral("mine"));
    writeExternally(path("a.md"), "their text");
    type(QStringLiteral("mine, and more"));
    releaseWrite();
    model->applicationWillTerminate();
    EXPECT_EQ(read(path("a.md")), QByteArray("their text"));
    EXPECT_EQ(read(path("a (conflict).md")), QByteArray("mine, and more"));
    EXPECT_EQ(keptEdits(), QStringList{path("a (conflict).md")});
}

// What replaces or re-reads the open note takes the write's outcome first:
// the note's own write is neither lost, nor taken for a change from outside,
// nor put back after the note went to the Trash.
TEST_F(HeldAutosaveWrites, WhatEndsOrChecksTheOpenNoteWaitsForItsWrite)
{
    struct Case {
        const char* name;
        std::function<void(NotesWorkspaceModel&)> act;
        bool aIsOnDisk;
        const char* openText;
    };
    const QString a = path("a.md");
    const QString b = path("b.md");
    const Case cases[] = {
        {"another note opened", [&](NotesWorkspaceModel& m) { ASSERT_TRUE(m.openNote(b)); }, true, "beta"},
        {"return to the application", [](NotesWorkspaceModel& m) { m.refreshAfterActivation(); }, true, "typed"},
        {"selection cleared", [](NotesWorkspaceModel& m) { m.clearSelection(); }, true, ""},
        {"note deleted", [&](NotesWorkspaceModel& m) { m.deleteNote(a); }, false, "beta"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        addNote("a.md", "alpha");
        addNote("b.md", "beta");
        ASSERT_TRUE(model->reloadNoteList());
        ASSERT_TRUE(model->openNote(a));
        model->setErrorMessage(QString());
        typeAndHoldWrite(QStringLiteral("typed"));
        releaseWrite();
        test.act(*model);
        EXPECT_FALSE(model->hasPendingAutosave());
        EXPECT_EQ(model->errorMessage(), QString());
        EXPECT_EQ(model->document().text(), QString::fromUtf8(test.openText));
        EXPECT_EQ(exists(a), test.aIsOnDisk);
        if (test.aIsOnDisk) {
            EXPECT_EQ(read(a), QByteArray("typed"));
        }
        if (model->hasSelectedNote()) {
            type(model->document().text() + QStringLiteral("!"));
            EXPECT_TRUE(model->saveSelectedNoteNow()) << "the recorded date is the file's";
        }
    }
}

}

}
