/*
 * Checks the word and grapheme counts of UnicodeText against slower references: the size of the
 * whitespace split, and a walk with Qt's boundary finder. Random texts are put together from
 * kPieces, so that awkward neighbors meet in many orders. The second test cuts such texts at each
 * position isCountBoundary accepts and checks that the counts of the two parts add up to the
 * whole. The seeds are fixed, so a failing round can be repeated.
 */
#include "platform/unicode_text.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace qm {

namespace {

// Pieces that exercise every rule the counts follow: ASCII and its
// whitespace, CR LF, combining marks after spaces and letters, joined emoji,
// flag pairs, a lone surrogate, Hangul, ideographs and Unicode spaces.
const QStringList kPieces = {
    QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("7"), QStringLiteral(" "), QStringLiteral("\t"),
    QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("{\"k\":"),
    QString::fromUtf16(u"\u0301"), QString::fromUtf16(u"e\u0301"), QString::fromUtf16(u" \u0308"),
    QString::fromUtf16(u"\U0001F468\u200D\U0001F469"), QString::fromUtf16(u"\U0001F1E9\U0001F1EA"),
    QString::fromUtf16(u"\U0001F1EB"), QString(QChar(0xD800)), QString::fromUtf16(u"\u1100\u1161"),
    QString::fromUtf16(u"\u4E2D\u6587"), QString::fromUtf16(u"\u00A0"), QString::fromUtf16(u"\u2028"),
    QString::fromUtf16(u"\u3000"), QString::fromUtf16(u"\uFE0F"), QString::fromUtf16(u"\u200D"),
};

QString randomText(QRandomGenerator& random, int pieces)
{
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random.bounded(int(kPieces.size()))];
    return text;
}

qsizetype boundaryFinderCount(QStringView text)
{
    // An empty text has no clusters and may have no data to point the finder at.
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 when it has passed the end, so each position above 0
    // closes one cluster.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

}

TEST(UnicodeText, CountsMatchTheSplitAndTheBoundaryFinder)
{
    QRandomGenerator random(20261217);
    for (int round = 0; round < 2000; ++round) {
        // bounded(40) gives 0 to 39 pieces, so empty texts are covered too.
        const QString text = randomText(random, int(random.bounded(40)));
        ASSERT_EQ(UnicodeText::wordCount(text), UnicodeText::splitOnWhitespace(text).size()) << round;
        ASSERT_EQ(UnicodeText::graphemeClusterCount(text), boundaryFinderCount(text)) << round;
    }
    EXPECT_EQ(UnicodeText::wordCount(u"one  two\nthree"), 3);
    // 3 + 2 + 3 + 1 + 5 = 14, as spaces and the newline each count. In the next line CR LF is a
    // single cluster, which gives 3 for four units.
    EXPECT_EQ(UnicodeText::graphemeClusterCount(u"one  two\nthree"), 14);
    EXPECT_EQ(UnicodeText::graphemeClusterCount(u"a\r\nb"), 3);
}

// What lets a count follow an edit by looking only at the text around it.
TEST(UnicodeText, CountsAddUpAtEveryCountBoundary)
{
    QRandomGenerator random(7);
    int boundaries = 0;
    for (int round = 0; round < 500; ++round) {
        const QString text = randomText(random, int(random.bounded(30)));
        // Both ends are tried as cuts, which leaves one side empty.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            if (!UnicodeText::isCountBoundary(text, cut))
                continue;
            ++boundaries;
            const QStringView left = QStringView(text).left(cut);
            const QStringView right = QStringView(text).mid(cut);
            // A word cut in two is counted on both sides, and wordsJoinedAt takes the extra one
            // off: "ab" cut at 1 gives 1 + 1 - 1 = 1, while "a b" cut at 1 gives 1 + 1 - 0 = 2.
            ASSERT_EQ(UnicodeText::wordCount(left) + UnicodeText::wordCount(right)
                          - UnicodeText::wordsJoinedAt(text, cut),
                      UnicodeText::wordCount(text))
                << round << " at " << cut;
            // Clusters need no such correction, because a position inside a cluster is not a count
            // boundary.
            ASSERT_EQ(boundaryFinderCount(left) + boundaryFinderCount(right), boundaryFinderCount(text))
                << round << " at " << cut;
        }
    }
    // Keeps the loop from passing without testing anything, as it would if isCountBoundary refused
    // every cut.
    EXPECT_GT(boundaries, 2000);
    EXPECT_EQ(UnicodeText::wordsJoinedAt(u"ab", 1), 1);
    EXPECT_EQ(UnicodeText::wordsJoinedAt(u"a b", 1), 0);
    EXPECT_FALSE(UnicodeText::isCountBoundary(u"a\r\nb", 2)) << "inside CR LF";
    EXPECT_FALSE(UnicodeText::isCountBoundary(QString::fromUtf16(u" \u0301"), 1)) << "before a mark a space takes";
    // A combining mark does not attach to a newline, so here it starts a cluster of its own,
    // unlike after a space.
    EXPECT_TRUE(UnicodeText::isCountBoundary(QString::fromUtf16(u"\n\u0301"), 1));
}

}
