#include "text_editor/model/session_snapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionSnapshot, RoundTripsEveryField)
{
    SavedTab full;
    full.content = QStringLiteral("text \u00E9 \"quoted\"\r\n");
    full.fileURL = QStringLiteral("file:///tmp/a%20b.txt");
    full.fileBookmark = QByteArray("\x00\x01\xFF" "bookmark", 11);
    full.fileModificationDate = FileTimestamp{978307200 + 123, 500000000};
    full.hasBOM = true;
    full.isEdited = true;
    full.encoding = TextFileEncoding::macOSRoman;
    SavedTab bare;
    bare.content = QString();
    const SessionSnapshot snapshot{{full, bare}, 1};

    const std::optional<SessionSnapshot> read = SessionSnapshot::fromJson(snapshot.toJson());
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
    EXPECT_EQ(SessionSnapshot::dateFromSecondsSinceReferenceDate(-0.25), (FileTimestamp{978307199, 750000000}));

    // A file date with nanoseconds survives the trip through a double only
    // approximately; the comparison knows that.
    const FileTimestamp exact{1765000000, 123456789};
    const FileTimestamp stored
        = SessionSnapshot::dateFromSecondsSinceReferenceDate(SessionSnapshot::secondsSinceReferenceDate(exact));
    EXPECT_TRUE(SessionSnapshot::sameStoredDate(stored, exact));
    EXPECT_TRUE(SessionSnapshot::sameStoredDate(exact, exact));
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
        QString error;
        const std::optional<SessionSnapshot> snapshot = SessionSnapshot::fromJson(row.json, &error);
        EXPECT_EQ(snapshot.has_value(), row.readable) << row.name;
        EXPECT_EQ(error.isEmpty(), row.readable) << row.name << ": " << error.toStdString();
    }
}

}
