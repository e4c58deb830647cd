/*
 * Checks the JSON form of a session snapshot: what is written, what reads back and which input is
 * refused. Round trips compare whole snapshots, the reading rules run from a table of JSON texts,
 * and the written bytes are compared with those of a second writer built here on QJsonDocument.
 * File dates pass between integer seconds with nanoseconds and a double counted from 2001, so the
 * tests also cover the precision lost there and values too large to convert.
 */
#include "text_editor/model/session_snapshot.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

namespace {

TEST(SessionSnapshot, RoundTripsEveryField)
{
    SavedTab full;
    full.content = QStringLiteral("text \u00E9 \"quoted\"\r\n");
    full.fileURL = QStringLiteral("file:///tmp/a%20b.txt");
    // The length is given because the first byte is zero and would otherwise end the string: 3
    // bytes and 8 letters make 11. The literal is split because the "b" would otherwise be read as
    // part of the \xFF escape.
    full.fileBookmark = QByteArray("\x00\x01\xFF" "bookmark", 11);
    // Half a second is exact in a double, so this date comes back equal. Most nanosecond values
    // would not.
    full.fileModificationDate = FileTimestamp{978307200 + 123, 500000000};
    full.hasBOM = true;
    full.isEdited = true;
    full.encoding = TextFileEncoding::macOSRoman;
    SavedTab bare;
    // A null string is written as empty text. It still compares equal after reading, since QString
    // treats null and empty as equal.
    bare.content = QString();
    const SessionSnapshot snapshot{{full, bare}, 1};

    const std::optional<SessionSnapshot> read = SessionSnapshot::fromJson(snapshot.toJson()).toOptional();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, snapshot);
    // Keys without a value are left out, never null.
    EXPECT_FALSE(snapshot.toJson().contains("null"));
}

TEST(SessionSnapshot, DatesAreSecondsSince2001)
{
    EXPECT_DOUBLE_EQ(SessionSnapshot::secondsSinceReferenceDate({978307200, 0}), 0.0);
    EXPECT_DOUBLE_EQ(SessionSnapshot::secondsSinceReferenceDate({978307200 + 100, 500000000}), 100.5);
    EXPECT_DOUBLE_EQ(SessionSnapshot::secondsSinceReferenceDate({978307200 - 1, 0}), -1.0);
    // The seconds round down so that the nanoseconds stay positive: -0.25 becomes one second
    // before the reference date plus 750000000 ns.
    EXPECT_EQ(SessionSnapshot::dateFromSecondsSinceReferenceDate(-0.25), (FileTimestamp{978307199, 750000000}));

    // A file date with nanoseconds survives the trip through a double only
    // approximately; the comparison knows that.
    const FileTimestamp exact{1765000000, 123456789};
    // This date lies 786692800 s after the reference, where neighbouring doubles are about 119 ns
    // apart, so the trip can shift it by up to about 60 ns.
    const FileTimestamp stored
        = *SessionSnapshot::dateFromSecondsSinceReferenceDate(SessionSnapshot::secondsSinceReferenceDate(exact));
    EXPECT_TRUE(SessionSnapshot::sameStoredDate(stored, exact));
    EXPECT_TRUE(SessionSnapshot::sameStoredDate(exact, exact));
    // A difference of 1000 ns is more than eight of those steps, so it must count as a different
    // date.
    EXPECT_FALSE(SessionSnapshot::sameStoredDate(stored, {exact.seconds, exact.nanoseconds + 1000}));
    EXPECT_FALSE(SessionSnapshot::sameStoredDate(stored, {exact.seconds + 1, exact.nanoseconds}));
}

TEST(SessionSnapshot, ReadingRules)
{
    struct Row {
        const char* name;
        const char* json;
        bool readable;
    };
    // The first four rows are accepted and each later one breaks a rule. An index outside the tabs
    // still reads, such as -3 with no tabs, so code that uses the index has to check its range.
    const QList<Row> rows = {
        {"minimal", R"({"tabs":[],"selectedTabIndex":0})", true},
        {"unknown keys ignored", R"({"tabs":[{"content":"a","isEdited":true,"extra":1}],"selectedTabIndex":0,"v":2})", true},
        {"nulls are absent", R"({"tabs":[{"content":"a","isEdited":true,"fileURL":null,"encoding":null}],"selectedTabIndex":0})", true},
        {"negative index", R"({"tabs":[],"selectedTabIndex":-3})", true},
        {"missing tabs", R"({"selectedTabIndex":0})", false},
        {"missing index", R"({"tabs":[]})", false},
        {"fractional index", R"({"tabs":[],"selectedTabIndex":1.5})", false},
        {"index as string", R"({"tabs":[],"selectedTabIndex":"0"})", false},
        {"tabs not an array", R"({"tabs":{},"selectedTabIndex":0})", false},
        {"tab not an object", R"({"tabs":["a"],"selectedTabIndex":0})", false},
        {"missing content", R"({"tabs":[{"isEdited":true}],"selectedTabIndex":0})", false},
        {"missing isEdited", R"({"tabs":[{"content":"a"}],"selectedTabIndex":0})", false},
        {"isEdited as number", R"({"tabs":[{"content":"a","isEdited":1}],"selectedTabIndex":0})", false},
        {"unknown encoding", R"({"tabs":[{"content":"a","isEdited":true,"encoding":"UTF8"}],"selectedTabIndex":0})", false},
        {"date as string", R"({"tabs":[{"content":"a","isEdited":true,"fileModificationDate":"x"}],"selectedTabIndex":0})", false},
        {"bad Base64", R"({"tabs":[{"content":"a","isEdited":true,"fileBookmark":"!!"}],"selectedTabIndex":0})", false},
        {"hasBOM as string", R"({"tabs":[{"content":"a","isEdited":true,"hasBOM":"yes"}],"selectedTabIndex":0})", false},
        {"array root", R"([])", false},
        {"empty", "", false},
    };
    for (const Row& row : rows) {
        const Result<SessionSnapshot> snapshot = SessionSnapshot::fromJson(row.json);
        EXPECT_EQ(snapshot.ok(), row.readable) << row.name;
        if (!snapshot) {
            EXPECT_FALSE(snapshot.error().description.isEmpty()) << row.name;
        }
    }
}

// A date no file could have reads as no date, so the tab is never autosaved
// against it (found by fuzzing: it overflowed the seconds).
TEST(SessionSnapshot, AnImpossibleDateIsNoDate)
{
    // A signed 64-bit integer ends at about 9.2e18, so 7.2e55 seconds cannot be converted to one.
    // The date alone is given up; the tab still reads.
    const Result<SessionSnapshot> snapshot = SessionSnapshot::fromJson(
        R"({"tabs":[{"content":"a","isEdited":true,"fileModificationDate":7.2e55}],"selectedTabIndex":0})");
    ASSERT_TRUE(snapshot.ok());
    EXPECT_EQ(snapshot->tabs.at(0).fileModificationDate, std::nullopt);
    // Writing the snapshot again leaves the key out, so the impossible number does not live on in
    // the next file.
    EXPECT_FALSE(snapshot->toJson().contains("fileModificationDate"));
}


// What the platform's JSON writer makes of the same snapshot; the file's
// bytes must not change with the way they are produced.
QByteArray writtenByQJsonDocument(const SessionSnapshot& snapshot)
{
    QJsonArray tabs;
    for (const SavedTab& tab : snapshot.tabs) {
        // QJsonObject keeps its keys sorted, so the order of the inserts here does not affect the
        // bytes. The writer under test has to produce that same sorted order.
        QJsonObject object{{"content", tab.content}, {"isEdited", tab.isEdited}};
        if (tab.fileURL)
            object.insert("fileURL", *tab.fileURL);
        // Base64 text is pure ASCII, so reading it as Latin-1 loses nothing.
        if (tab.fileBookmark)
            object.insert("fileBookmark", QString::fromLatin1(tab.fileBookmark->toBase64()));
        if (tab.fileModificationDate)
            object.insert("fileModificationDate", SessionSnapshot::secondsSinceReferenceDate(*tab.fileModificationDate));
        if (tab.hasBOM)
            object.insert("hasBOM", *tab.hasBOM);
        if (tab.encoding)
            object.insert("encoding", rawValue(*tab.encoding));
        tabs.append(object);
    }
    const QJsonObject root{{"tabs", tabs}, {"selectedTabIndex", snapshot.selectedTabIndex}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

TEST(SessionSnapshot, WritesTheBytesOfThePlatformJsonWriter)
{
    const char16_t loneHigh = 0xD83D;
    const char16_t loneLow = 0xDE00;
    // A pair split across the writer's 64 Ki-unit pieces.
    const QString longText = QString(65535, u'a') + QStringLiteral("\U0001F600\u00E9") + QString(70000, u'\u4E2D');
    // In longText the 65535 letters put the emoji's first half at index 65535, the last unit of a
    // 65536-unit piece, and its second half at the start of the next. With 135538 units in all,
    // the text reaches into a third piece.
    const QList<std::pair<const char*, QString>> texts = {
        {"empty", QString()},
        {"plain", QStringLiteral("The quick brown fox / 42")},
        {"escapes", QStringLiteral("\"q\" \\ \b\f\n\r\t \x01\x1F\x7F end")},
        {"non-ASCII", QStringLiteral("caf\u00E9 \u20AC \u2028 \uFEFF \U0001F600")},
        {"lone high at end", QStringLiteral("a") + QChar(loneHigh)},
        {"lone high then text", QString(QChar(loneHigh)) + QStringLiteral("b")},
        {"lone low", QString(QChar(loneLow)) + QStringLiteral("c")},
        {"reversed pair", QString(QChar(loneLow)) + QChar(loneHigh)},
        {"long", longText},
    };
    // The text goes into both string fields, so the content and the URL must be escaped alike.
    for (const auto& [name, text] : texts) {
        SavedTab tab;
        tab.content = text;
        tab.fileURL = text;
        const SessionSnapshot snapshot{{tab}, 0};
        EXPECT_EQ(snapshot.toJson(), writtenByQJsonDocument(snapshot)) << name;
    }

    // These cover the ways a number can be spelled: whole, with a short fraction, with many
    // digits, negative and zero. The one before 2001 is -86400 + 0.5 = -86399.5.
    const QList<std::pair<const char*, FileTimestamp>> dates = {
        {"whole", {978307200 + 1000, 0}},
        {"fraction", {978307200 + 1000, 250000000}},
        {"nanoseconds", {1765000000, 123456789}},
        {"before 2001", {978307200 - 86400, 500000000}},
        {"the zero", {978307200, 0}},
    };
    for (const auto& [name, date] : dates) {
        SavedTab full;
        full.content = QStringLiteral("x");
        full.fileURL = QStringLiteral("file:///tmp/a%20b.txt");
        full.fileBookmark = QByteArray("\x00\x01\xFF" "bookmark", 11);
        full.fileModificationDate = date;
        full.hasBOM = false;
        full.isEdited = true;
        full.encoding = TextFileEncoding::utf16BigEndian;
        SavedTab withMark = full;
        withMark.hasBOM = true;
        // The middle tab has no optional values, so a tab with few keys sits between two full
        // ones. The outer two differ only in hasBOM, since a stored false must be written and not
        // treated as absent.
        const SessionSnapshot snapshot{{full, SavedTab{}, withMark}, -2};
        EXPECT_EQ(snapshot.toJson(), writtenByQJsonDocument(snapshot)) << name;
    }
    // A default snapshot covers the empty tab list.
    EXPECT_EQ(SessionSnapshot{}.toJson(), writtenByQJsonDocument(SessionSnapshot{}));
}

}

}
