/*
 * Compares the string writer with Qt's own compact output and checks how typed reading of an
 * object's keys reports trouble. A read that fails gives nullopt and the reader keeps the first
 * problem, so a caller can read all its fields and ask once at the end.
 */
#include "platform/json_fields.h"
#include "platform/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace qm {

namespace {

// The default style has to leave slashes alone, or the comparison with Qt's output would fail.
QByteArray written(const QString& text, JsonWriter::StringStyle style = {})
{
    QByteArray out;
    JsonWriter::appendString(out, text, style);
    return out;
}

// What Qt's own writer makes of a one-string array, without the brackets.
QByteArray qtWritten(const QString& text)
{
    // Compact output has no spaces or newline, so one byte off each end is enough: ["a"] is five
    // bytes and leaves the three of "a".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

}

TEST(JsonWriter, WritesStringsAsQtDoesWithSlashesEscapedOnlyWhenAsked)
{
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("a/b \"q\" \\ \b\f\n\r\t"),
        QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F),
        QStringLiteral("caf\u00E9 \u20AC \U0001F600"),
        QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00),
        QString(70000, QChar(u'\u00E9')) + QStringLiteral("\U0001F600"), // pieces longer than one chunk
    };
    for (const QString& text : texts) {
        EXPECT_EQ(written(text), qtWritten(text)) << text.left(20).toStdString();
        // Qt writes slashes bare and uses none in its escapes, so replacing each one gives the
        // expected text: a/b becomes a\/b.
        QByteArray slashes = qtWritten(text);
        slashes.replace("/", "\\/");
        EXPECT_EQ(written(text, {.escapesSlash = true}), slashes) << text.left(20).toStdString();
    }
}

TEST(JsonFields, ReadsTypedKeysAndKeepsTheFirstProblem)
{
    const QJsonObject object = QJsonDocument::fromJson(
        R"({"s":"x","b":true,"n":1.5,"i":3,"a":[1],"o":{},"nul":null})").object();
    JsonFields fields(object);
    EXPECT_EQ(fields.requiredString("s"), QStringLiteral("x"));
    EXPECT_EQ(fields.requiredBool("b"), true);
    EXPECT_EQ(fields.optionalNumber("n"), 1.5);
    EXPECT_EQ(fields.requiredInteger("i"), 3);
    EXPECT_EQ(fields.requiredArray("a")->size(), 1);
    EXPECT_TRUE(fields.requiredObject("o"));
    // A null reads as absent when the key is optional; the same key is an error for requiredString
    // below.
    EXPECT_EQ(fields.optionalString("nul"), std::nullopt);
    EXPECT_EQ(fields.optionalBool("absent"), std::nullopt);
    EXPECT_TRUE(fields.ok());

    EXPECT_EQ(fields.requiredInteger("n"), std::nullopt);
    // A second failure, which must not take the place of the first: the problem checked below is
    // still the one for n.
    EXPECT_EQ(fields.requiredString("nul"), std::nullopt);
    ASSERT_FALSE(fields.ok());
    EXPECT_EQ(fields.problem()->kind, JsonProblem::Kind::wrongType);
    EXPECT_EQ(fields.problem()->key, QStringLiteral("n"));
    EXPECT_EQ(fields.problem()->detail, QStringLiteral("an integer"));

    JsonFields missing(object);
    EXPECT_EQ(missing.requiredString("absent"), std::nullopt);
    EXPECT_EQ(missing.problem()->kind, JsonProblem::Kind::missing);
}

}
