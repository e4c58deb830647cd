/*
 * Checks an editable text buffer by applying the same edits to it and to a plain QString and
 * comparing the two. A long seeded random run mixes replacements with the different ways of
 * reading. Short fixed cases then cover insertion of the buffer's own text, copies that share
 * units until one is edited, and empty buffers.
 */
#include "text_editor/model/text_buffer.h"

#include "support/qt_printers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace qm {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// TextBuffer for a failed comparison to show the text.
void PrintTo(const TextBuffer& text, std::ostream* out) { ::PrintTo(text.toString(), out); }

namespace {

// Only the letters a to z come out, so the test below can use '#' as a unit that the text never
// holds.
QString randomUnits(QRandomGenerator& random, qsizetype length)
{
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(char16_t(u'a' + random.bounded(26)));
    return text;
}

}

// Edits and reads in any order keep the buffer equal to a string edited alike:
// the gap moves both ways, runs out and widens, and reads put it back anywhere.
TEST(TextBuffer, FollowsRandomEditsAndReadsLikeAString)
{
    // The fixed seed repeats the same edits on each run, so a failing round and step can be
    // reached again.
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        QString expected = randomUnits(random, random.bounded(3000));
        TextBuffer buffer(expected);
        for (int step = 0; step < 300; ++step) {
            // The added 1 lets the position be the very end of the text, and keeps the bound above
            // zero when the text is empty.
            const qsizetype position = random.bounded(int(expected.size()) + 1);
            switch (random.bounded(5)) {
            case 0: {
                const qsizetype removed = random.bounded(int(expected.size() - position) + 1);
                // At steps 0, 50, 100 and so on up to 8999 units may go in at once; at other steps
                // at most 3.
                const QString inserted = randomUnits(random, random.bounded(step % 50 == 0 ? 9000 : 4));
                buffer.replace(position, removed, inserted);
                expected.replace(position, removed, inserted);
                break;
            }
            case 1:
                ASSERT_EQ(buffer.tailFrom(position).toString(), expected.mid(position)) << round << ' ' << step;
                break;
            case 2: {
                const qsizetype length = random.bounded(int(expected.size() - position) + 1);
                ASSERT_EQ(buffer.mid(position, length).toString(), expected.mid(position, length));
                break;
            }
            case 3: {
                ASSERT_EQ(buffer.toString(), expected);
                const qsizetype length = random.bounded(int(expected.size() - position) + 1);
                const QStringView held = QStringView(expected).mid(position, length);
                ASSERT_TRUE(buffer.holdsAt(position, held));
                if (length > 0) {
                    // Same length, but the last unit is swapped for '#', so a comparison that
                    // stops one unit early would be caught.
                    ASSERT_FALSE(buffer.holdsAt(position, held.left(length - 1).toString() + QStringLiteral("#")));
                }
                break;
            }
            default:
                buffer.replace(position, 0, QString(QChar(u'!')));
                expected.insert(position, u'!');
                break;
            }
            ASSERT_EQ(buffer.size(), expected.size());
        }
        EXPECT_EQ(buffer, expected);
    }
}

TEST(TextBuffer, InsertsAStretchOfItsOwnText)
{
    TextBuffer buffer(QStringLiteral("0123456789"));
    buffer.replace(5, 0, QStringLiteral("-"));
    // Before this the text is "01234-56789", so mid(6, 3) is "567"; it takes the place of the "2",
    // as if read before the edit began.
    buffer.replace(2, 1, buffer.mid(6, 3));
    EXPECT_EQ(buffer, QStringLiteral("0156734-56789"));
    buffer.replace(0, 0, buffer.view());
    EXPECT_EQ(buffer, QStringLiteral("0156734-567890156734-56789"));
}

// A copy is a value: editing one leaves the other as it was, even though
// reading either moves the gap of the units they share.
TEST(TextBuffer, CopiesKeepTheirOwnText)
{
    TextBuffer original(QStringLiteral("hello world"));
    original.replace(5, 0, QStringLiteral(","));
    TextBuffer copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));
    EXPECT_EQ(copy.tailFrom(2).toString(), QStringLiteral("llo, world"));
    EXPECT_EQ(original.mid(0, 3).toString(), QStringLiteral("hel"));

    copy.replace(0, 5, QStringLiteral("goodbye"));
    EXPECT_FALSE(copy.isSharedWith(original));
    EXPECT_EQ(original, QStringLiteral("hello, world"));
    EXPECT_EQ(copy, QStringLiteral("goodbye, world"));

    // A string read earlier must keep its units when the buffer is edited afterwards.
    const QString read = original.toString();
    original.replace(0, 1, QStringLiteral("J"));
    EXPECT_EQ(read, QStringLiteral("hello, world"));
    EXPECT_EQ(original, QStringLiteral("Jello, world"));
}

TEST(TextBuffer, EmptyBuffers)
{
    TextBuffer empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.view().isEmpty());
    EXPECT_TRUE(empty.tailFrom(0).isEmpty());
    EXPECT_EQ(empty, QString());
    EXPECT_EQ(empty, TextBuffer(QString()));
    empty.replace(0, 0, QStringLiteral("a"));
    EXPECT_EQ(empty, QStringLiteral("a"));
    empty.replace(0, 1, {});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.toString(), QString());
}

}
