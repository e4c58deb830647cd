/*
 * Provides a table of named generators that build hard Markdown input by repeating small fragments
 * for a requested size. A caller can loop over the table, use the name in its messages and call
 * make with growing sizes.
 */
#pragma once

#include <QString>

#include <iterator>

namespace qm {

// Inputs that make naive inline Markdown parsers quadratic, each made about
// `size` characters long. Shared by the linearity test and the benchmark.
struct PathologicalMarkdown {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    QString (*make)(qsizetype size);
};

// Being inline, the table has one definition even when several source files include it.
inline const PathologicalMarkdown pathologicalMarkdown[] = {
    {"stars", [](qsizetype n) { return QStringLiteral("*").repeated(n); }},
    {"open brackets", [](qsizetype n) { return QStringLiteral("[").repeated(n); }},
    {"backticks", [](qsizetype n) { return QStringLiteral("`").repeated(n); }},
    {"nested brackets", [](qsizetype n) { return QStringLiteral("[").repeated(n / 2) + QStringLiteral("]").repeated(n / 2); }},
    {"nested links", [](qsizetype n) { return QStringLiteral("[a").repeated(n / 2) + QStringLiteral("](b)").repeated(n / 2); }},
    {"unclosed destinations", [](qsizetype n) { return QStringLiteral("[a](").repeated(n / 4); }},
    {"unclosed titles", [](qsizetype n) { return QStringLiteral("[a](b \"").repeated(n / 7); }},
    {"alternating emphasis", [](qsizetype n) { return QStringLiteral("*a _").repeated(n / 4); }},
    {"nested emphasis", [](qsizetype n) { return QStringLiteral("*a ").repeated(n / 6) + QStringLiteral("a* ").repeated(n / 6); }},
    {"backtick ladder", [](qsizetype n) {
         // Neighbouring backtick runs differ in length, so none closes the one before it. For n =
         // 10 the runs are 2, 3 and 4 long, each followed by a letter, and the loop stops at 12
         // units.
         QString s;
         for (qsizetype k = 1; s.size() < n; ++k)
             s += QString(k % 500 + 1, QLatin1Char('`')) + QLatin1Char('a');
         return s;
     }},
    {"unclosed comments", [](qsizetype n) { return QStringLiteral("<!--").repeated(n / 4); }},
    {"unclosed tags", [](qsizetype n) { return QStringLiteral("<a b=\"").repeated(n / 6); }},
    {"angle brackets", [](qsizetype n) { return QStringLiteral("<").repeated(n); }},
    {"entities", [](qsizetype n) { return QStringLiteral("&amp").repeated(n / 4); }},
};

}
