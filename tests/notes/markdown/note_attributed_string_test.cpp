#include "notes/markdown/note_attributed_string.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

NoteTextAttributes linkTo(int target)
{
    NoteTextAttributes attributes;
    attributes.link = QStringLiteral("notes/%1.md").arg(target);
    return attributes;
}

}

// Past a handful, styles are found through a table that regrows: each set of
// attributes keeps the index it was first given, however many follow.
TEST(NoteAttributedStringTest, ManyStylesEachKeepOneIndex)
{
    NoteAttributedString string;
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(string.styleIndex(linkTo(i)), quint32(i));
    for (int i = count - 1; i >= 0; --i)
        ASSERT_EQ(string.styleIndex(linkTo(i)), quint32(i));

    // Runs of equal attributes still join, runs of different ones stay apart.
    string.append(u"a", linkTo(7));
    string.append(u"b", linkTo(7));
    string.append(u"c", linkTo(4000));
    ASSERT_EQ(string.runs().size(), 2u);
    EXPECT_EQ(string.runs()[0].length, 2);
    EXPECT_EQ(string.attributes(string.runs()[0]).link, QStringLiteral("notes/7.md"));
    EXPECT_EQ(string.attributes(string.runs()[1]).link, QStringLiteral("notes/4000.md"));
}

// A copy has its own table: styles added to one are not found in the other.
TEST(NoteAttributedStringTest, CopiesFindTheirOwnStyles)
{
    NoteAttributedString original;
    for (int i = 0; i < 40; ++i)
        original.styleIndex(linkTo(i));
    NoteAttributedString copy = original;
    EXPECT_EQ(copy.styleIndex(linkTo(100)), 40u);
    EXPECT_EQ(original.styleIndex(linkTo(200)), 40u);
    EXPECT_EQ(copy.styleIndex(linkTo(200)), 41u);
    EXPECT_EQ(original.styleIndex(linkTo(100)), 41u);
    EXPECT_EQ(copy.styleIndex(linkTo(39)), 39u);
}


// Text appended into room reserved ahead goes in place: a copy sharing the
// text keeps its own, a string may append a piece of itself, and growing past
// the room loses nothing.
TEST(NoteAttributedStringTest, AppendingIntoReservedRoomKeepsEveryTextApart)
{
    NoteAttributedString string;
    string.reserve(8, 4);
    const quint32 style = string.styleIndex(linkTo(1));
    string.append(u"abc", style);
    NoteAttributedString copy = string;
    string.append(u"de", style);
    copy.append(u"XY", style);
    EXPECT_EQ(copy.string(), QStringLiteral("abcXY"));
    EXPECT_EQ(string.string(), QStringLiteral("abcde"));

    string.append(QStringView(string.string()).first(2), style);
    EXPECT_EQ(string.string(), QStringLiteral("abcdeab"));
    string.append(QStringView(string.string()), style);
    EXPECT_EQ(string.string(), QStringLiteral("abcdeababcdeab"));
    string.append(u"0123456789", string.styleIndex(linkTo(2)));
    EXPECT_EQ(string.string(), QStringLiteral("abcdeababcdeab0123456789"));
    // The text stays terminated as a QString's must be.
    EXPECT_EQ(string.string().constData()[string.length()], QChar(0));
    ASSERT_EQ(string.runs().size(), 2u);
    EXPECT_EQ(string.runs()[0].length, 14);
    EXPECT_EQ(string.runs()[1].length, 10);
    EXPECT_EQ(copy.runs().size(), 1u);
}

}
