/*
 * Checks the order in which session writes reach the file, which of them are skipped, and how a
 * failed one is retried. The fixture builds writes for one path in a temporary folder and reads
 * the content back with Qt's own JSON parser. Where timing matters, a test submits one write,
 * waits until the writer's thread is held in its callback, queues or drops others, releases the
 * thread and then calls waitForDone. The release must come before that last call, or the wait
 * would not end.
 */
#include "text_editor/model/session_writer.h"

#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace qm {

namespace {

// A results callback that holds the writer's thread once its first write has reported, until released.
class HeldAfterFirstWrite {
public:
    std::function<void()> hook()
    {
        return [this] {
            // exchange returns the old value, so only the first call goes on to block; later ones
            // return at once.
            if (!std::exchange(m_first, false))
                return;
            // The thread announces itself before it blocks. In the opposite order the test would
            // wait for a signal that comes only after its own release.
            m_held.release();
            m_release.acquire();
        };
    }
    void waitUntilHeld() { m_held.acquire(); }
    void release() { m_release.release(); }

private:
    // Both semaphores start at zero, so each acquire waits for the matching release from the other
    // thread.
    QSemaphore m_held;
    QSemaphore m_release;
    bool m_first = true;
};

class SessionWriterTest : public testing::Test {
protected:
    SessionWrite write(quint64 generation, const QString& content) const
    {
        SavedTab tab;
        tab.content = content;
        SessionWrite write;
        write.generation = generation;
        write.snapshot = SessionSnapshot{{tab}, 0};
        write.path = path();
        return write;
    }

    // The "session" folder is not created here, so a write has to make it first.
    QString path() const { return m_folder.filePath(QStringLiteral("session/previous-session.json")); }

    QString writtenContent() const
    {
        // A missing file gets its own marker, because unreadable JSON or an absent key would both
        // give an empty string below.
        if (!TestFiles::exists(path()))
            return QStringLiteral("<no file>");
        const QJsonObject root = QJsonDocument::fromJson(TestFiles::read(path())).object();
        return root.value("tabs").toArray().at(0).toObject().value("content").toString();
    }

    static QList<quint64> generations(const QList<SessionWriteResult>& results)
    {
        QList<quint64> list;
        for (const SessionWriteResult& result : results) {
            // The message is evaluated only when the check fails, so error() is not asked of a
            // successful result.
            EXPECT_TRUE(result.written) << result.written.error().description.toStdString();
            list.append(result.generation);
        }
        return list;
    }

    QTemporaryDir m_folder;
};

// While one write runs, only the newest of the writes queued behind it follows.
TEST_F(SessionWriterTest, WritesInOrderAndKeepsOnlyTheNewestWaiting)
{
    // Declared before the writer, and so destroyed after it, because the callback keeps a pointer
    // to this object.
    HeldAfterFirstWrite held;
    SessionWriter writer(held.hook());
    writer.submit(write(1, QStringLiteral("one")));
    held.waitUntilHeld();
    // Each of these replaces the one waiting before it: 2 gives way to 3, and so on up to 9. Only
    // 1, already written, and 9 report a result.
    for (quint64 generation = 2; generation <= 9; ++generation)
        writer.submit(write(generation, QStringLiteral("state %1").arg(generation)));
    held.release();
    writer.waitForDone();

    EXPECT_EQ(generations(writer.takeResults()), (QList<quint64>{1, 9}));
    EXPECT_EQ(writtenContent(), QStringLiteral("state 9"));
    // Taking the results empties the list, so none is reported twice.
    EXPECT_TRUE(writer.takeResults().isEmpty());
}

TEST_F(SessionWriterTest, AnOlderSnapshotNeverReplacesANewerOne)
{
    SessionWriter writer([] {});
    EXPECT_TRUE(writer.writeNow(write(5, QStringLiteral("newer"))).written);
    // Submitted later but numbered lower: 3 is below the 5 already written, so the generation
    // decides and not the time of the call.
    writer.submit(write(3, QStringLiteral("older")));
    writer.waitForDone();
    EXPECT_TRUE(writer.takeResults().isEmpty()); // skipped, nothing to report
    writer.writeNow(write(4, QStringLiteral("older still")));
    EXPECT_EQ(writtenContent(), QStringLiteral("newer"));

    // The same generation again, as after a failure, is written.
    writer.writeNow(write(5, QStringLiteral("retried")));
    EXPECT_EQ(writtenContent(), QStringLiteral("retried"));
}

TEST_F(SessionWriterTest, DroppedWaitingWriteIsNeverWritten)
{
    HeldAfterFirstWrite held;
    SessionWriter writer(held.hook());
    writer.submit(write(1, QStringLiteral("one")));
    held.waitUntilHeld();
    writer.submit(write(2, QStringLiteral("two")));
    // This must happen while the thread is held; otherwise the second write might already be under
    // way.
    writer.dropWaiting();
    held.release();
    writer.waitForDone();
    EXPECT_EQ(generations(writer.takeResults()), QList<quint64>{1});
    EXPECT_EQ(writtenContent(), QStringLiteral("one"));
}

TEST_F(SessionWriterTest, AFailedWriteReportsItsErrorAndAllowsARetry)
{
    QFile blocker(m_folder.filePath(QStringLiteral("session")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
    blocker.close();
    SessionWriter writer([] {});
    writer.submit(write(1, QStringLiteral("one")));
    writer.waitForDone();
    const QList<SessionWriteResult> results = writer.takeResults();
    // An ASSERT, because first() below needs a non-empty list.
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results.first().written);

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // The failed attempt must not count as written: generation 1 is accepted again once the
    // blocking file is gone.
    EXPECT_TRUE(writer.writeNow(write(1, QStringLiteral("one"))).written);
    EXPECT_EQ(writtenContent(), QStringLiteral("one"));
}

}

}
