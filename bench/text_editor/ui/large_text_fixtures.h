#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qm {

// Realistic large files for the editor benchmarks: JSON records and
// JavaScript functions with strings, numbers, comments and keywords.
namespace LargeTextFixtures {

inline QByteArray json(qsizetype bytes)
{
    QByteArray text = "[\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("  {\"id\": %1, \"name\": \"item number %1\", \"price\": %2.5, \"tags\": [\"a\", \"b\"], "
                               "\"active\": true, \"parent\": null},\n")
                    .arg(i)
                    .arg(i % 977)
                    .toUtf8();
    text += "  {}\n]\n";
    return text;
}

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
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

}
