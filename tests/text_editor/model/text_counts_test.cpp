/*
 * Checks that word and character counts kept up to date through edits equal a fresh count of the
 * whole text. Random texts and edits first test the calculation for a single edit, then the keeper
 * that counts a long text in slices from the event loop while it is being edited. Throughout, the
 * edit is reported while the string still holds the old text, and the string is changed only
 * afterwards.
 */
#include "text_editor/model/text_count_keeper.h"
#include "text_editor/model/text_counts.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace qm {

namespace {

// Several pieces have more than one unit, so a random edit can fall inside a CR LF, between a
// letter and its combining accent, or within a surrogate pair.
const QStringList kPieces = {
    QStringLiteral("word"), QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\t"),
    QStringLiteral("{\"id\":12,"), QString::fromUtf16(u"e\u0301"), QString::fromUtf16(u" \u0308"),
    QString::fromUtf16(u"\U0001F1E9\U0001F1EA"), QString::fromUtf16(u"\u4E2D\u6587"), QString::fromUtf16(u"\u00A0"),
};

QString randomText(QRandomGenerator& random, int pieces)
{
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random.bounded(int(kPieces.size()))];
    return text;
}

struct Edit {
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
};

// Removes at most 5 units, cut down to what is left after the position, and inserts up to two
// pieces; an edit may thus change nothing.
Edit randomEdit(QRandomGenerator& random, const QString& text, qsizetype from = 0)
{
    Edit edit;
    edit.position = from + random.bounded(int(text.size() - from + 1));
    edit.removed = std::min<qsizetype>(text.size() - edit.position, random.bounded(6));
    edit.inserted = randomText(random, int(random.bounded(3)));
    return edit;
}

// As the text view tells it: only the text from where the counts read on.
void textEdited(TextCountKeeper& keeper, const QString& text, const Edit& edit)
{
    // The keeper gets the old text from this offset on, so callers must change their string only
    // after this call.
    const qsizetype start = TextCounts::contextStart(edit.position);
    keeper.textEdited(QStringView(text).mid(start), start, edit.position, edit.removed, edit.inserted);
}

}

TEST(TextCounts, AnEditChangesTheCountsAsACountOfTheWholeTextWould)
{
    QRandomGenerator random(1217);
    int followed = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text = randomText(random, int(random.bounded(60)));
        const Edit edit = randomEdit(random, text);
        const TextCounts before = TextCounts::of(text);
        const std::optional<TextCounts> after = TextCounts::afterEdit(before, text, edit.position, edit.removed, edit.inserted);
        text.replace(edit.position, edit.removed, edit.inserted);
        // No result means that the edit could not be followed from nearby text. Such rounds are
        // skipped, and the check after the loop limits them to fewer than 100 of 3000.
        if (!after)
            continue;
        ++followed;
        ASSERT_EQ(*after, TextCounts::of(text)) << round;
    }
    EXPECT_GT(followed, 2900) << "ordinary text has count boundaries near every edit";
    // The first number is words, the second characters: 3 + 2 + 3 + 1 + 5 = 14, and the double
    // space adds no word.
    EXPECT_EQ(TextCounts::of(u"one  two\nthree"), (TextCounts{3, 14}));
}

TEST(TextCounts, MinifiedTextWithoutWhitespaceIsFollowedToo)
{
    QString json = QStringLiteral("[1,2,3,{\"a\":\"b\"}]").repeated(1000);
    const TextCounts before = TextCounts::of(json);
    // The text is 17 units repeated 1000 times, so this edit lies thousands of units from either
    // end with no whitespace between.
    const std::optional<TextCounts> after = TextCounts::afterEdit(before, json, 8000, 2, u"x y");
    ASSERT_TRUE(after);
    json.replace(8000, 2, QStringLiteral("x y"));
    EXPECT_EQ(*after, TextCounts::of(json));
}

// A long text is counted while the event loop is idle; edits made meanwhile,
// before, across or after the part counted so far, end in the exact counts.
TEST(TextCountKeeper, CountsALongTextInSlicesThroughEdits)
{
    QRandomGenerator random(5);
    QString text = randomText(random, 100000);
    // The keeper reads the text through this callback, so the string is declared first and
    // outlives it.
    TextCountKeeper keeper([&text] { return QStringView(text); });
    keeper.setCountDelay(std::chrono::milliseconds(0));
    keeper.setSliceSize(20000);
    keeper.textReplaced();
    EXPECT_FALSE(keeper.counts());
    int slices = 0;
    while (!keeper.counts()) {
        QCoreApplication::processEvents();
        const Edit edit = randomEdit(random, text);
        textEdited(keeper, text, edit);
        text.replace(edit.position, edit.removed, edit.inserted);
        // Makes a count that never finishes fail instead of looping forever.
        ASSERT_LT(++slices, 100000);
    }
    EXPECT_EQ(*keeper.counts(), TextCounts::of(text));
    EXPECT_GT(slices, 2);

    // No events are processed in this loop, so the counts must be right from following the edits
    // alone.
    for (int i = 0; i < 200; ++i) {
        const Edit edit = randomEdit(random, text);
        textEdited(keeper, text, edit);
        text.replace(edit.position, edit.removed, edit.inserted);
        ASSERT_TRUE(keeper.counts()) << "an edit is followed, not counted again";
    }
    EXPECT_EQ(*keeper.counts(), TextCounts::of(text));
}

TEST(TextCountKeeper, AShortTextIsCountedAtOnce)
{
    QString text = QStringLiteral("one two");
    TextCountKeeper keeper([&text] { return QStringView(text); });
    int changes = 0;
    QObject::connect(&keeper, &TextCountKeeper::countsChanged, [&] { ++changes; });
    keeper.textReplaced();
    ASSERT_TRUE(keeper.counts());
    EXPECT_EQ(*keeper.counts(), (TextCounts{2, 7}));
    EXPECT_EQ(changes, 1);
    // Takes out the space, joining "one two" into "onetwo": one word, 6 characters.
    keeper.textEdited(text, 0, 3, 1, u"");
    text.remove(3, 1);
    EXPECT_EQ(*keeper.counts(), (TextCounts{1, 6}));
    EXPECT_EQ(changes, 2);
}

}
