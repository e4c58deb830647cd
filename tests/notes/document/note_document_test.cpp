/*
 * Checks how a note document changes its text: a whole replacement raises the revision, while user
 * edits leave it alone and announce their source and place instead. The fixture attaches a spy to
 * each of four signals before a test body runs, so a test's own setup is recorded too and is
 * cleared where it would blur a count. Text, revision and edit signals are checked straight after
 * the call. Statistics and settling arrive later, so they are awaited while events are processed.
 */
#include "notes/document/note_document.h"
#include "support/eventually.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace qm {

using namespace std::chrono_literals;

// gtest builds a new fixture for each test, so revisions and spy counts do not carry over from one
// test to the next.
class NoteDocumentTest : public testing::Test {
protected:
    NoteDocumentTest()
    {
        // Short delays keep the awaited checks quick. A test that must rule out a timer raises the
        // delay to an hour instead.
        document.setSettleDelay(40ms);
        document.statistics().setDelay(10ms);
    }

    // Must stay above the spies: members are built in this order and destroyed in reverse, so the
    // document exists for as long as a spy is connected to it.
    NoteDocument document;
    QSignalSpy revisions{&document, &NoteDocument::revisionChanged};
    QSignalSpy edits{&document, &NoteDocument::edits};
    QSignalSpy userEdits{&document, &NoteDocument::userEdits};
    QSignalSpy settled{&document, &NoteDocument::editsSettled};
};

TEST_F(NoteDocumentTest, StartsEmptyAtRevisionZero)
{
    EXPECT_EQ(document.revision(), 0);
    EXPECT_TRUE(document.text().isEmpty());
    EXPECT_EQ(document.statistics().statistics(), NoteTextStatistics{});
    EXPECT_FALSE(document.hasPendingEditsHandler());
}

TEST_F(NoteDocumentTest, AUserEditAnnouncesItsSourceAndKeepsTheRevision)
{
    // This replacement takes the revision to 1. Clearing the spy afterwards means the zero
    // expected below speaks for the two user edits only.
    document.replaceText(QStringLiteral("a"));
    revisions.clear();

    document.applyUserEdit(QStringLiteral("ab"), NoteDocument::EditSource::editor);
    document.applyUserEdit(QStringLiteral("ab [x]"), NoteDocument::EditSource::preview);

    EXPECT_EQ(document.text(), QStringLiteral("ab [x]"));
    EXPECT_EQ(document.revision(), 1);
    EXPECT_EQ(revisions.count(), 0);
    EXPECT_EQ(edits.count(), 2);
    ASSERT_EQ(userEdits.count(), 2);
    EXPECT_EQ(userEdits.at(0).at(0).value<NoteDocument::EditSource>(), NoteDocument::EditSource::editor);
    EXPECT_EQ(userEdits.at(1).at(0).value<NoteDocument::EditSource>(), NoteDocument::EditSource::preview);
    // The count follows an edit after the statistics delay, so it is awaited; "ab [x]" makes two
    // words.
    ASSERT_EVENTUALLY_EQ(document.statistics().statistics().words, 2);
}

TEST_F(NoteDocumentTest, AUserEditAnnouncesWhereItChangedTheText)
{
    struct Case {
        const char* name;
        QString before;
        // A whole new text, or an edit at a place.
        QString after;
        // Position, units removed there and units added. Turning "a[ ]b" into "a[x]b" takes one
        // unit away at 2 and puts one in: {2, 1, 1}.
        NoteDocument::Change change;
    };
    // For the CR LF row the smallest difference would be {2, 0, 1}, but that place lies between \r
    // and \n. The change is widened to cover the pair, so the two units at 1 give way to the three
    // of "\rx\n".
    const Case cases[] = {
        {"typed at the start", QStringLiteral("ab"), QStringLiteral("xab"), {0, 0, 1}},
        {"typed at the end", QStringLiteral("ab"), QStringLiteral("abc"), {2, 0, 1}},
        {"replaced in the middle", QStringLiteral("a[ ]b"), QStringLiteral("a[x]b"), {2, 1, 1}},
        {"a CR LF is never split", QStringLiteral("a\r\nb"), QStringLiteral("a\rx\nb"), {1, 2, 3}},
        {"everything erased", QStringLiteral("abc"), QString(), {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.replaceText(c.before);
        // Drops what the case before announced, so that the single signal expected below belongs
        // to this edit.
        userEdits.clear();
        document.applyUserEdit(c.after, NoteDocument::EditSource::preview);
        EXPECT_EQ(document.text(), c.after);
        ASSERT_EQ(userEdits.count(), 1);
        EXPECT_EQ(userEdits.at(0).at(1).value<NoteDocument::Change>(), c.change);

        // The same edit at its place.
        document.replaceText(c.before);
        userEdits.clear();
        // Feeds the expected change back in as the edit. For the middle row, mid(2, 1) of "a[x]b"
        // yields "x", which replaces one unit at 2 and must give the same text and the same
        // announcement.
        document.applyUserEdit(c.change.position, c.change.removed,
                               QStringView(c.after).mid(c.change.position, c.change.added),
                               NoteDocument::EditSource::editor);
        EXPECT_EQ(document.text(), c.after);
        ASSERT_EQ(userEdits.count(), 1);
        EXPECT_EQ(userEdits.at(0).at(1).value<NoteDocument::Change>(), c.change);
    }
}

// Readers that keep the text or hand it to a worker take a snapshot: later
// edits change the text in its own buffer and leave the snapshot as it was.
TEST_F(NoteDocumentTest, ASnapshotKeepsTheTextAsItWasAndLeavesTheTextUnshared)
{
    QString opened = QStringLiteral("one two");
    document.replaceText(opened);
    // isDetached() is false while another QString shares the buffer. Since the caller's string is
    // still alive here, the document must hold a buffer of its own to pass.
    EXPECT_TRUE(document.text().isDetached()) << "the opened string stays the caller's";
    const QString first = document.snapshot();
    EXPECT_EQ(first, QStringLiteral("one two"));
    EXPECT_TRUE(document.text().isDetached());

    document.applyUserEdit(3, 0, u" and", NoteDocument::EditSource::editor);
    const QString second = document.snapshot();
    EXPECT_EQ(first, QStringLiteral("one two"));
    EXPECT_EQ(second, QStringLiteral("one and two"));
    // Equal data pointers show that both calls handed out the same buffer, which comparing the
    // texts would not.
    EXPECT_EQ(document.snapshot().constData(), second.constData()) << "one snapshot until the next edit";
    EXPECT_TRUE(document.text().isDetached());
    opened.clear();
}

// A long note's snapshots are copied into buffers made ready before: one
// made on a worker, or an earlier snapshot's. Whether such a buffer is
// ready, too small or not there, each snapshot is the text as it was and
// stays so.
TEST_F(NoteDocumentTest, ALongNotesSnapshotsAreItsTextWhereverTheyAreCopiedTo)
{
    const QString line = QStringLiteral("A line of a long note.\n");
    // Each line has 23 characters, so the note holds 920,000. The paste below adds 1,380,000 more,
    // which is more than the whole note.
    const QString note = line.repeated(40000);
    struct Edit {
        const char* name;
        qsizetype position;
        QString inserted;
        bool waitForTheWorker;
    };
    const Edit edits[] = {
        {"a key, the buffer ready", 10, QStringLiteral("x"), true},
        {"a key, the buffer maybe not ready", 20, QStringLiteral("y"), false},
        {"a paste longer than the buffer has room for", 30, line.repeated(60000), true},
        {"a key after it", 40, QStringLiteral("z"), true},
    };
    document.replaceText(note);
    QString expected = note;
    std::vector<std::pair<QString, QString>> kept;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Draining the global pool lets a buffer being made there be finished before the edit.
        // Without the wait, the edit may come first.
        if (edit.waitForTheWorker)
            QThreadPool::globalInstance()->waitForDone();
        document.applyUserEdit(edit.position, 0, edit.inserted, NoteDocument::EditSource::editor);
        expected.insert(edit.position, edit.inserted);
        const QString snapshot = document.snapshot();
        // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of around a million
        // characters.
        EXPECT_TRUE(snapshot == expected);
        EXPECT_TRUE(document.text().isDetached());
        // Holding on to each snapshot is what forbids reuse of its buffer; the loop below then
        // compares it with a separately built copy.
        kept.emplace_back(snapshot, expected);
    }
    for (const auto& [snapshot, asItWas] : kept)
        EXPECT_TRUE(snapshot == asItWas) << "a later snapshot went into an earlier one's buffer";

    // Snapshots no one holds any more lend their buffers to the next ones.
    kept.clear();
    // Each edit swaps only the first character, so the length stays the same and a reused buffer
    // that was not brought up to date would still begin with the previous letter.
    for (const QString& inserted : {QStringLiteral("v"), QStringLiteral("w"), QStringLiteral("u")}) {
        document.applyUserEdit(0, 1, inserted, NoteDocument::EditSource::editor);
        expected.replace(0, 1, inserted);
        EXPECT_TRUE(document.snapshot() == expected);
    }
}

TEST_F(NoteDocumentTest, ReplacingTheTextRaisesTheRevisionAndCountsAtOnce)
{
    // With an hour's delay the awaited count can arrive in time only if a replacement starts
    // counting without the delay. "hello world" gives two words and 11 characters.
    document.statistics().setDelay(1h);
    document.replaceText(QStringLiteral("hello world"));
    EXPECT_EQ(document.revision(), 1);
    ASSERT_EQ(revisions.count(), 1);
    EXPECT_EQ(revisions.at(0).at(0).toInt(), 1);
    ASSERT_EVENTUALLY_EQ(document.statistics().statistics(), (NoteTextStatistics{2, 11}));

    // Clearing the selection empties the note and shows zero without a pause.
    document.replaceText(QString());
    EXPECT_EQ(document.revision(), 2);
    ASSERT_EVENTUALLY_EQ(document.statistics().statistics(), NoteTextStatistics{});

    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(userEdits.count(), 0);
    EXPECT_FALSE(document.hasPendingSettle()) << "only user edits settle";
    EXPECT_EQ(settled.count(), 0);
}

TEST_F(NoteDocumentTest, ABurstOfEditsSettlesOnceAfterTheLast)
{
    // A pause no machine reaches while the burst lasts, then a short one.
    document.setSettleDelay(1h);
    for (int i = 0; i < 10; ++i) {
        document.applyUserEdit(QString(i + 1, QLatin1Char('x')), NoteDocument::EditSource::editor);
        // Gives a timer that is due the chance to fire during the burst; without it the zero
        // settles below would prove little.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(edits.count(), 10);
    EXPECT_EQ(settled.count(), 0);
    EXPECT_TRUE(document.hasPendingSettle());
    // A new delay must also apply to the settle already pending. No further edit follows to
    // restart it, so a timer left at an hour would fail the wait.
    document.setSettleDelay(10ms);
    ASSERT_EVENTUALLY_EQ(settled.count(), 1);
    EXPECT_FALSE(document.hasPendingSettle()) << "nothing more is coming";
}


}
