/*
 * Checks the counting of words and characters in note text, then the model that runs these counts
 * after a delay or at once. The first tests call the plain functions on tables of texts and
 * expected numbers. The fixture tests hand texts to one model, wait until it is no longer
 * updating, and then compare its result and how often it signalled. The signal count is what shows
 * that counts were merged, dropped or held back, so it has to be read after the wait.
 */
#include "notes/document/note_text_statistics.h"
#include "notes/document/note_text_statistics_model.h"
#include "platform/unicode_text.h"
#include "support/eventually.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {

using namespace std::chrono_literals;

namespace {

// The pieces come back as views into `text`, so each is copied before it is returned and the list
// does not depend on the text's lifetime.
QStringList pieces(const QString& text)
{
    QStringList result;
    for (const QStringView piece : NoteTextStatistics::splitOnWhitespace(text))
        result.append(piece.toString());
    return result;
}

}

TEST(NoteTextStatistics, SplitsAtEveryUnicodeWhitespaceAndDropsEmptyPieces)
{
    EXPECT_TRUE(pieces(QString()).isEmpty());
    EXPECT_TRUE(pieces(QStringLiteral(" \t\r\n ")).isEmpty());
    EXPECT_EQ(pieces(QStringLiteral("  a  b\tc\r\nd ")), (QStringList{"a", "b", "c", "d"}));
    // No-break, ideographic, line and paragraph separators, next line.
    EXPECT_EQ(pieces(QString::fromUtf16(u"a\u00A0b\u3000c\u2028d\u2029e\u0085f")),
              (QStringList{"a", "b", "c", "d", "e", "f"}));
    // Zero-width space is not whitespace.
    EXPECT_EQ(pieces(QString::fromUtf16(u"a\u200Bb")), QStringList{QString::fromUtf16(u"a\u200Bb")});
    // A space carrying a combining mark is still one whitespace character.
    EXPECT_EQ(pieces(QString::fromUtf16(u"a \u0301b")), (QStringList{"a", "b"}));
    // Surrogate pairs stay whole.
    EXPECT_EQ(pieces(QString::fromUtf16(u"\U0001F600 x")), (QStringList{QString::fromUtf16(u"\U0001F600"), "x"}));
}

TEST(NoteTextStatistics, CountsWordsOfProseOnly)
{
    // A piece counts when a letter or digit is left in it once box and link target are gone. In
    // "See [the docs](notes/a b.md) now" the target goes, leaving "See", "[the", "docs]" and
    // "now", which is 4; kept, the space in the path would make it 5. A box goes only where it
    // starts an item, so the x in "a [x] b" still counts as a word.
    struct Case {
        const char* name;
        const char16_t* text;
        qsizetype words;
    };
    const Case cases[] = {
        {"empty", u"", 0},
        {"checklist boxes are not words", u"- [x] Buy milk\n- [ ] Call Bob", 4},
        {"link target reduced to the bracket", u"See [the docs](notes/a b.md) now", 4},
        {"tags separate words", u"<b>bold</b>text", 2},
        {"numbered box removed, number counts", u"1. [ ] item", 2},
        {"box inside a line stays", u"a [x] b", 3},
        {"punctuation only", u"--- *** !!!", 0},
        {"indented box after a star", u"   * [X] done", 1},
        {"digits are words", u"42 3.14", 2},
        {"unicode letters", u"ça va été", 3},
        {"other scripts and fullwidth digits", u"日本語 ١٢٣", 2},
        {"circled letter is alphabetic", u"\u24B6", 1},
        {"not a tag", u"a < b", 2},
        {"box on the next line after a bare marker", u"-\n[x] y", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteTextStatistics::countWords(QString::fromUtf16(c.text)), c.words) << c.name;
}

TEST(NoteTextStatistics, CountsGraphemeClustersOfTheRawText)
{
    // Characters are what a reader sees as one, not UTF-16 units: the family is five code points
    // in eight units and counts as 1. Markup and spaces count here, unlike for words, so "--- ***
    // !!!" gives 9 signs plus 2 spaces, 11.
    struct Case {
        const char* name;
        const char16_t* text;
        qsizetype characters;
    };
    const Case cases[] = {
        {"empty", u"", 0},
        {"punctuation", u"--- *** !!!", 11},
        {"combining accent", u"e\u0301", 1},
        {"crlf is one", u"a\r\nb", 3},
        {"lf is one", u"a\nb", 3},
        {"emoji outside the BMP", u"\U0001F600", 1},
        {"flag", u"\U0001F1EB\U0001F1F7", 1},
        {"zwj family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
        {"markdown syntax counted", u"**a**", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteTextStatistics::count(QString::fromUtf16(c.text)).characters, c.characters) << c.name;
}

TEST(UnicodeText, MeasuresSurroundingWhitespace)
{
    // Only the outer whitespace is measured; the space between a and b belongs to neither end.
    EXPECT_EQ(UnicodeText::leadingWhitespaceLength(u"  a b \n"), 2);
    EXPECT_EQ(UnicodeText::trailingWhitespaceLength(u"  a b \n"), 2);
    // These lengths are UTF-16 units, so CR LF is 2 here although it is one character in the
    // statistics.
    EXPECT_EQ(UnicodeText::trailingWhitespaceLength(u"a\r\n"), 2);
    // The combining mark belongs to the space before it, so both units are whitespace: 1 + 1 = 2.
    EXPECT_EQ(UnicodeText::trailingWhitespaceLength(u"a \u0301"), 2);
    EXPECT_EQ(UnicodeText::leadingWhitespaceLength(u""), 0);
    EXPECT_EQ(UnicodeText::trailingWhitespaceLength(u"ab"), 0);
}

class NoteTextStatisticsModelTest : public testing::Test {
protected:
    NoteTextStatisticsModelTest() { model.setDelay(30ms); }

    void waitUntilIdle() { ASSERT_EVENTUALLY_WITH_TIMEOUT(!model.isUpdating(), 5000); }

    NoteTextStatisticsModel model;
    // Has to stay below `model`: members are built in order of declaration and destroyed in
    // reverse, so the spy connects to a finished model and goes before it.
    QSignalSpy published{&model, &NoteTextStatisticsModel::statisticsChanged};
};

TEST_F(NoteTextStatisticsModelTest, ImmediateUpdatePublishesWithoutWaitingForTheDelay)
{
    // With an hour's delay the wait below can only succeed if the immediate update skips the
    // delay.
    model.setDelay(1h);
    model.update(QStringLiteral("one two"), true);
    waitUntilIdle();
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(model.statistics(), (NoteTextStatistics{2, 7}));

    // A later ordinary update still waits.
    model.update(QStringLiteral("one two three"), false);
    // Gives an update that wrongly skipped the delay a chance to publish before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.isUpdating());
    EXPECT_EQ(published.count(), 1);
}

TEST_F(NoteTextStatisticsModelTest, ABurstOfUpdatesCountsOnlyTheLastText)
{
    model.update(QStringLiteral("a"), false);
    model.update(QStringLiteral("a b"), false);
    model.update(QStringLiteral("a b c"), false);
    waitUntilIdle();
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(model.statistics().words, 3);
}

TEST_F(NoteTextStatisticsModelTest, AStaleCountIsDroppedEvenWhenAlreadyRunning)
{
    model.update(QStringLiteral("stale words here"), true);
    model.update(QStringLiteral("fresh"), true);
    // The model is idle once the newest text is counted, which may be before the older count
    // returns. Signals are therefore counted only after the watchers are gone too, or a late
    // publication of the stale result would be missed.
    waitUntilIdle();
    // The superseded count comes back too, and is dropped.
    ASSERT_EVENTUALLY_WITH_TIMEOUT(model.findChildren<QFutureWatcherBase*>().isEmpty(), 5000);
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(model.statistics().words, 1);
}

TEST_F(NoteTextStatisticsModelTest, AChangingTextIsReadOnceTheDelayHasPassed)
{
    int reads = 0;
    QString text;
    // The callbacks capture `text` and `reads` by reference, so whichever one runs sees the last
    // text, and both variables must live until the model is idle.
    for (const char* typed : {"a", "a b", "a b c"}) {
        text = QString::fromLatin1(typed);
        model.updateAfterDelay([&] {
            ++reads;
            return text;
        });
    }
    EXPECT_EQ(reads, 0) << "nothing is read while the edits come";
    waitUntilIdle();
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(model.statistics().words, 3);
}

TEST_F(NoteTextStatisticsModelTest, AnEqualResultIsNotPublishedAgain)
{
    model.update(QStringLiteral("same text"), true);
    waitUntilIdle();
    model.update(QStringLiteral("same text"), false);
    waitUntilIdle();
    // A different text with the same numbers, 2 words and 9 characters, so there is nothing new to
    // publish.
    model.update(QStringLiteral("text same"), true);
    waitUntilIdle();
    EXPECT_EQ(published.count(), 1);

    // Emptying the note shows zero at once.
    model.update(QString(), true);
    waitUntilIdle();
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(model.statistics(), NoteTextStatistics{});
}

}
