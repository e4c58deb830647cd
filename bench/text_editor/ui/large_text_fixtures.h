/*
 * Builds large JSON and JavaScript texts in memory and writes them to disk. The generators append
 * whole numbered records until the text reaches the requested byte count, so the same count gives
 * the same bytes and the result usually ends a little past it. A caller passes the finished text
 * to write(), which stores it unchanged and reports success as a bool.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qm {

// Realistic large files for the editor benchmarks: JSON records and
// JavaScript functions with strings, numbers, comments and keywords.
namespace LargeTextFixtures {

// An array of records, one a line, or all on one line as minified JSON is.
inline QByteArray jsonRecords(qsizetype bytes, bool oneLine)
{
    // Both %1 markers take the record number and %2 takes the price's whole part, with .5 as
    // literal text: record 980 gets 980 % 977 = 3, so its price is 3.5.
    const QString record = oneLine ? QStringLiteral("{\"id\":%1,\"name\":\"item number %1\",\"price\":%2.5,"
                                                    "\"tags\":[\"a\",\"b\"],\"active\":true,\"parent\":null},")
                                   : QStringLiteral("  {\"id\": %1, \"name\": \"item number %1\", \"price\": %2.5, "
                                                    "\"tags\": [\"a\", \"b\"], \"active\": true, \"parent\": null},\n");
    QByteArray text = oneLine ? "[" : "[\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += record.arg(i).arg(i % 977).toUtf8();
    // Each record ends in a comma, so a last empty object keeps the array valid JSON; a request
    // for 0 bytes on one line gives [{}].
    text += oneLine ? "{}]" : "  {}\n]\n";
    return text;
}

inline QByteArray json(qsizetype bytes) { return jsonRecords(bytes, false); }
inline QByteArray singleLineJson(qsizetype bytes) { return jsonRecords(bytes, true); }

inline QByteArray javascript(qsizetype bytes)
{
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("// Function %1 computes a value\n"
                               "function compute%1(input) {\n"
                               "    const label = \"value-%1\"; /* inline note */\n"
                               "    let total = input * %1 + 0x1F;\n"
                               "    if (total > 100) { return `${label}: ${total}`; }\n"
                               "    return null;\n"
                               "}\n\n")
                    .arg(i)
                    .toUtf8();
    return text;
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opening for writing only empties a file that already exists.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

}
