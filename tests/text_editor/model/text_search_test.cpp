/*
 * Checks text search in both directions, with and without wrapping round. The query is compared
 * loosely, ignoring case, the kind of space and the kind of line break, yet matches are reported
 * as offsets and lengths in the units of the searched text. The last test moves the search start
 * unit by unit so that the border between two stretches of a large text passes through a match.
 */
#include "text_editor/model/text_search.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace qm {

namespace TextSearch {
// Stands in the namespace of Match so that GoogleTest finds it by argument-dependent lookup.
void PrintTo(const Match& match, std::ostream* out) { *out << "{" << match.start << ", " << match.length << "}"; }
}

using TextSearch::Direction;
using TextSearch::Match;

namespace {

// Reads up to the terminating zero, so these texts cannot hold a zero unit.
QString p(const char16_t* text) { return QString::fromUtf16(text); }

struct SearchCase {
    const char* name;
    QString text;
    QString query;
    qsizetype from;
    Direction direction;
    std::optional<Match> expected;
};

}

TEST(TextSearch, FindsWhatTheViewShowsInTheFilesOwnUnits)
{
    const Direction forward = Direction::forward;
    const Direction backward = Direction::backward;
    // Lengths can differ from the query's: "end\nstart" has 9 units but matches the 10 of
    // "end\r\nstart". Searching backward, the offset limits only where a match starts and is
    // itself excluded: "ab ab ab" from 6 gives the match at 3, not the one at 6.
    const std::vector<SearchCase> cases = {
        {"case is ignored", p(u"one Two two"), p(u"TWO"), 0, forward, Match{4, 3}},
        {"starts at the offset given", p(u"one Two two"), p(u"two"), 5, forward, Match{8, 3}},
        {"a space finds a no-break space", p(u"a\u00A0b"), p(u"a b"), 0, forward, Match{0, 3}},
        {"a no-break space finds a space", p(u"a b"), p(u"a\u00A0b"), 0, forward, Match{0, 3}},
        {"a typed line break finds CR LF", p(u"end\r\nstart"), p(u"end\nstart"), 0, forward, Match{0, 10}},
        {"a typed line break finds CR", p(u"end\rstart"), p(u"end\nstart"), 0, forward, Match{0, 9}},
        {"a CR LF in the query finds LF", p(u"end\nstart"), p(u"end\r\nstart"), 0, forward, Match{0, 9}},
        {"after a CR LF the offsets are the file's", p(u"a\r\nb\r\nneedle"), p(u"needle"), 0, forward, Match{6, 6}},
        {"a line separator is no line break", p(u"a\u2028b"), p(u"a\nb"), 0, forward, std::nullopt},
        {"backward: the last match starting before the offset", p(u"ab ab ab"), p(u"ab"), 6, backward, Match{3, 2}},
        {"backward: a match may reach past the offset", p(u"xxabcd"), p(u"abcd"), 3, backward, Match{2, 4}},
        {"backward: nothing starts before the start", p(u"abc"), p(u"abc"), 0, backward, std::nullopt},
        {"backward across CR LF", p(u"one\r\ntwo\r\n"), p(u"e\nt"), 10, backward, Match{2, 4}},
        {"an empty query finds nothing", p(u"abc"), QString(), 0, forward, std::nullopt},
        {"a surrogate pair, any case", p(u"x\U00010428y"), p(u"\U00010400Y"), 0, forward, Match{1, 3}},
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(TextSearch::find(c.text, c.query, c.from, c.direction), c.expected) << c.name;
}

TEST(TextSearch, WrappingStartsOverFromTheOtherEnd)
{
    const QString text = p(u"alpha beta alpha");
    // The text has "alpha" at 0 and 11. From 1 the second is found directly; from 12 nothing is
    // left, so the search goes on from the start.
    EXPECT_EQ(TextSearch::findWrapping(text, p(u"alpha"), 1, Direction::forward), (Match{11, 5}));
    EXPECT_EQ(TextSearch::findWrapping(text, p(u"alpha"), 12, Direction::forward), (Match{0, 5}));
    EXPECT_EQ(TextSearch::findWrapping(text, p(u"alpha"), 0, Direction::backward), (Match{11, 5}));
    EXPECT_EQ(TextSearch::findWrapping(text, p(u"gamma"), 3, Direction::backward), std::nullopt);
}

// A large text is read a stretch of a mebi-unit at a time: a match is found
// wherever a stretch ends in it, in both directions.
TEST(TextSearch, FindsAMatchWhereverAStretchOfALargeTextEnds)
{
    const qsizetype stretch = qsizetype(1) << 20;
    QString text(2 * stretch + 1000, QLatin1Char('.'));
    // 13 units of the file, 12 of the query.
    const QString needle = p(u"Needle\r\nEye\U0001F600");
    const QString query = p(u"needle\neye\U0001F600");
    const qsizetype at = stretch + 500;
    // Replaces as many dots as the needle has units, so the length of the text stays the same.
    text.replace(at, needle.size(), needle);
    const Match expected{at, needle.size()};
    // The cuts run from 2 units before the match to 1 past its end. Starting one stretch before
    // the cut makes the first forward stretch end there; starting one stretch after it does the
    // same backward.
    for (qsizetype cut = at - 2; cut <= at + needle.size() + 1; ++cut) {
        EXPECT_EQ(TextSearch::find(text, query, cut - stretch, Direction::forward), expected) << "forward, cut at " << cut;
        EXPECT_EQ(TextSearch::find(text, query, cut + stretch, Direction::backward), expected) << "backward, cut at " << cut;
    }
}

}
