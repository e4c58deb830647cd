/*
 * Checks that TagMarkers::apply pairs openers with closers, removes both and styles what lay
 * between them. A slow but simple reference does the same on plain text with one flag per
 * character, and random strings are run through both. A last test covers markers that lie in
 * differently styled runs.
 */
#include "notes/markdown/tag_markers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace qm {

namespace {

void underline(NoteTextAttributes& attributes)
{
    attributes.textUnderline = true;
}

// The pairing rule done the plain way: search from the start each round,
// style, remove the closer, then the opener.
QString reference(QString text, const QString& opener, const QString& closer, std::vector<bool>* styled)
{
    // The flags stay parallel to the text: whatever is removed from one is erased from the other
    // at the same place. For "<u>a</u>" the opener is at 0 and the closer at 4, so flag 3 is set,
    // and after both removals one flagged "a" is left.
    styled->assign(std::size_t(text.size()), false);
    while (true) {
        const qsizetype open = text.indexOf(opener);
        if (open < 0)
            break;
        const qsizetype contentStart = open + opener.size();
        const qsizetype close = text.indexOf(closer, contentStart);
        // A missing closer or an empty pair ends the whole search, not just this round. In
        // "~~~~a~~" the closer is found at 2, right where the content would start, so the text
        // stays as it is.
        if (close < 0 || close == contentStart)
            break;
        for (qsizetype i = contentStart; i < close; ++i)
            (*styled)[std::size_t(i)] = true;
        // The closer goes first because it lies behind the opener. Removing the opener first would
        // shift the closer and make its index wrong.
        text.remove(close, closer.size());
        styled->erase(styled->begin() + close, styled->begin() + close + closer.size());
        text.remove(open, opener.size());
        styled->erase(styled->begin() + open, styled->begin() + open + opener.size());
    }
    return text;
}

}

TEST(TagMarkers, PairsLikeTheRepeatedSearchOnRandomText)
{
    const struct {
        QString opener;
        QString closer;
        // Letters are drawn evenly from this string, so repeating one makes it more frequent.
        // Three tildes out of four give many adjacent and overlapping markers.
        QString alphabet;
    } rules[] = {
        {QStringLiteral("<u>"), QStringLiteral("</u>"), QStringLiteral("<u>/a")},
        {QStringLiteral("~~"), QStringLiteral("~~"), QStringLiteral("~~~a")},
    };
    QRandomGenerator random(20261216);
    for (const auto& rule : rules) {
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // The bound is exclusive, so lengths run from 0 to 23 and the empty text is covered
            // too.
            const int length = int(random.bounded(24));
            for (int i = 0; i < length; ++i)
                text += rule.alphabet[random.bounded(int(rule.alphabet.size()))];

            std::vector<bool> expectedStyled;
            const QString expected = reference(text, rule.opener, rule.closer, &expectedStyled);

            NoteAttributedString string(text);
            TagMarkers::apply(string, rule.opener, rule.closer, underline);
            // The texts have to agree before the loop, since the flags are indexed by positions in
            // the resulting string.
            ASSERT_EQ(string.string(), expected) << text.toStdString();
            for (qsizetype i = 0; i < string.length(); ++i)
                ASSERT_EQ(string.attributesAt(i).textUnderline, expectedStyled[std::size_t(i)])
                    << text.toStdString() << " at " << i;
        }
    }
}

TEST(TagMarkers, KeepsTheAttributesOfTheRunsItStyles)
{
    NoteTextAttributes strong;
    strong.inlineIntent = NoteTextAttributes::stronglyEmphasized;
    // The opener lies in a plain run and the closer in a strong one, so the styled range crosses a
    // run boundary. After the removal a, b, c and d are at 0 to 3, and b and c are underlined
    // while c alone of the two stays strong.
    NoteAttributedString string(QStringLiteral("a<u>b"));
    string.append(QStringLiteral("c</u>d"), strong);
    TagMarkers::apply(string, QStringLiteral("<u>"), QStringLiteral("</u>"), underline);
    EXPECT_EQ(string.string(), QStringLiteral("abcd"));
    EXPECT_FALSE(string.attributesAt(0).textUnderline);
    EXPECT_TRUE(string.attributesAt(1).textUnderline);
    EXPECT_EQ(string.attributesAt(1).inlineIntent, 0);
    EXPECT_TRUE(string.attributesAt(2).textUnderline);
    EXPECT_EQ(string.attributesAt(2).inlineIntent, NoteTextAttributes::stronglyEmphasized);
    EXPECT_FALSE(string.attributesAt(3).textUnderline);
}

}
