/*
 * Checks the mapping between a file's text, whose line breaks may be CR LF, CR or LF, and the
 * view's text, where each is a single U+2029. An edit in view positions goes through edit(), which
 * updates the map and returns the change to make to the file's text, so both must be carried out
 * together. The result is compared with a map built afresh or by walking view and file side by
 * side. Maps given a length limit or a list of offsets also hold soft breaks, separators in the
 * view that stand for nothing in the file.
 */
#include "platform/line_ending_map.h"
#include "support/qt_printers.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace qm {

namespace {
const QChar kSeparator(0x2029);

QString viewText(const QString& fileText) { return LineEndingMap::viewText(fileText); }

// fileOffset and viewOffset undo each other at every view position.
void expectOffsetsRoundTrip(const LineEndingMap& map, const QString& file)
{
    // The position after the last unit counts too, hence <=. This holds only for maps without soft
    // breaks, since a soft break makes two view positions share one file offset.
    for (qsizetype v = 0; v <= viewText(file).size(); ++v)
        ASSERT_EQ(map.viewOffset(map.fileOffset(v)), v) << "view offset " << v;
}

QString p(const char16_t* text) { return QString::fromUtf16(text); }

// Applies a view edit to the file's text the way a tab does: through the map's file edit.
void applyViewEdit(LineEndingMap& map, QString& fileText, qsizetype position, qsizetype removed, const QString& added)
{
    // edit() is given the file's text as it was before the change, so the replace has to come
    // after it.
    const LineEndingMap::FileEdit change = map.edit(fileText, position, removed, added);
    fileText.replace(change.start, change.removed, change.inserted);
}
}

TEST(LineEndingMap, SplicesViewEditsKeepingEveryOtherLineBreak)
{
    struct Case {
        const char* name;
        QString file;
        qsizetype position; // in the view
        qsizetype removed;
        QString added;      // view text
        QString expected;
    };
    const QString s = QString(kSeparator);
    // Positions count view units, in which CR LF is one: in the first case position 5, just after
    // cd, is offset 6 in the file. A new break takes the file's first kind, but when as many
    // breaks go in as come out, each keeps its own ending. In the last three cases a lone CR would
    // end up right before an LF and read as one break, so the second is written as CR LF, giving
    // CR CR LF, which is two.
    const Case cases[] = {
        {"type in a CR LF file", p(u"ab\r\ncd\r\nef"), 5, 0, p(u"x"), p(u"ab\r\ncdx\r\nef")},
        {"Enter in a CR LF file", p(u"ab\r\ncd"), 1, 0, s, p(u"a\r\nb\r\ncd")},
        {"join two CR LF lines", p(u"ab\r\ncd\r\nef"), 2, 1, QString(), p(u"abcd\r\nef")},
        {"Enter in a CR file", p(u"ab\rcd"), 5, 0, s, p(u"ab\rcd\r")},
        {"Enter in an LF file with a later CR LF", p(u"ab\ncd\r\nef"), 0, 0, s, p(u"\nab\ncd\r\nef")},
        {"NBSP and U+2028 stay", p(u"a\u00A0b\u2028c\r\nd"), 6, 0, p(u"!"), p(u"a\u00A0b\u2028c\r\n!d")},
        {"same number of breaks keeps each ending", p(u"a\r\nb\nc\rd"), 0, 4, p(u"    a") + s + p(u"    b") + s,
         p(u"    a\r\n    b\nc\rd")},
        {"replace across mixed breaks with one break", p(u"a\r\nb\nc"), 1, 3, s, p(u"a\r\nc")},
        {"paste several lines into an LF file", p(u"x\ny"), 1, 0, s + p(u"1") + s + p(u"2"), p(u"x\n1\n2\ny")},
        {"delete everything", p(u"a\r\nb\r\n"), 0, 4, QString(), QString()},
        {"no breaks at all: new ones are LF", p(u"abc"), 3, 0, s, p(u"abc\n")},
        // A lone CR directly before an LF would merge two lines into one.
        {"typed LF after a lone CR", p(u"x\ny\rz"), 4, 0, s, p(u"x\ny\r\r\nz")},
        {"typed CR before an LF", p(u"p\rq\nr"), 3, 0, s, p(u"p\rq\r\r\nr")},
        {"deleting what separates a CR from an LF", p(u"a\rX\nb"), 2, 1, QString(), p(u"a\r\r\nb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineEndingMap map(c.file);
        QString file = c.file;
        applyViewEdit(map, file, c.position, c.removed, c.added);
        EXPECT_EQ(file, c.expected);
        const QString before = viewText(c.file);
        // Reading the changed file back must give just what the same edit does to the view's text
        // by itself.
        EXPECT_EQ(viewText(file), before.left(c.position) + c.added + before.mid(c.position + c.removed));
        // The map still describes the new text.
        const LineEndingMap fresh(file);
        for (qsizetype v = 0; v <= viewText(file).size(); ++v)
            ASSERT_EQ(map.fileOffset(v), fresh.fileOffset(v)) << "view offset " << v;
        EXPECT_EQ(map.viewLength(file.size()), viewText(file).size());
        expectOffsetsRoundTrip(map, file);
    }
}

TEST(LineEndingMap, NewLinesTakeTheFilesFirstLineBreak)
{
    EXPECT_EQ(LineEndingMap(p(u"a\r\nb\nc")).newLine(), p(u"\r\n"));
    EXPECT_EQ(LineEndingMap(p(u"a\rb\r\nc")).newLine(), p(u"\r"));
    EXPECT_EQ(LineEndingMap(p(u"a\nb\r\n")).newLine(), p(u"\n"));
    EXPECT_EQ(LineEndingMap(p(u"abc")).newLine(), p(u"\n"));
    // Four breaks, CR LF, CR, LF and U+2029, make five lines.
    EXPECT_EQ(LineEndingMap(p(u"a\r\nb\rc\nd\u2029e\u2028f")).lineCount(), 5) << "U+2028 breaks no line";
    EXPECT_EQ(LineEndingMap(QString()).lineCount(), 1);
    EXPECT_EQ(LineEndingMap(p(u"a\r\nb")).fileTextForViewText(p(u"x\u2029y\u2028z")), p(u"x\r\ny\u2028z"));
    EXPECT_EQ(LineEndingMap::viewText(p(u"a\r\nb\rc\nd\u2028e")), p(u"a\u2029b\u2029c\u2029d\u2028e"));
}

TEST(LineEndingMap, ViewOffsetsOfFileOffsets)
{
    const QString file = p(u"ab\r\n\r\nc\nd\r\n");
    const LineEndingMap map(file);
    // a b CR LF CR LF c LF d CR LF: the view holds a b | | c | d |
    const qsizetype expected[] = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8};
    // An offset between CR and LF counts as after the break, so file offsets 3 and 4 both give
    // view offset 3. Eleven units have twelve offsets, the end included.
    for (qsizetype f = 0; f <= file.size(); ++f)
        EXPECT_EQ(map.viewOffset(f), expected[f]) << "file offset " << f;
    expectOffsetsRoundTrip(map, file);
}

TEST(LineEndingMap, ManyEditsInARowMatchAFreshScan)
{
    QString file = p(u"one\r\ntwo\nthree\rfour\r\n\r\nfive");
    LineEndingMap map(file);
    const QString s = QString(kSeparator);
    struct Edit {
        qsizetype position, removed;
        QString added;
    };
    // Each position is in the view as the edits before it left it. The first puts five units in
    // front, so the second, at 9, takes out "two" and leaves its line empty.
    const Edit edits[] = {{0, 0, p(u"zero") + s}, {9, 3, QString()}, {3, 0, s + s}, {20, 2, p(u"xy")}, {1, 10, p(u"q")}};
    for (const Edit& edit : edits) {
        const QString before = viewText(file);
        applyViewEdit(map, file, edit.position, edit.removed, edit.added);
        const QString expectedView = before.left(edit.position) + edit.added + before.mid(edit.position + edit.removed);
        ASSERT_EQ(viewText(file), expectedView);
        const LineEndingMap fresh(file);
        for (qsizetype v = 0; v <= expectedView.size(); ++v)
            ASSERT_EQ(map.fileOffset(v), fresh.fileOffset(v));
    }
}

namespace {

// The view's text for a map with soft breaks: every line break one
// separator, and a separator at each soft break.
QString viewWithSoftBreaks(const QString& file, const LineEndingMap& map)
{
    QString view = viewText(file);
    // A soft break's position counts the separators before it, so they must be inserted in rising
    // order for each to land in its place.
    for (const qsizetype position : map.softBreaks())
        view.insert(position, kSeparator);
    return view;
}

// What each view position is in the file, walking both texts: a soft break
// stands for nothing, a line break for its one or two units.
void expectViewMatchesFile(const QString& view, const std::vector<bool>& soft, const QString& file,
                           const LineEndingMap& map)
{
    qsizetype f = 0;
    for (qsizetype v = 0; v <= view.size(); ++v) {
        ASSERT_EQ(map.fileOffset(v), f) << "view offset " << v;
        // The end has a file offset but no unit behind it, so the checks below would read past the
        // text.
        if (v == view.size())
            break;
        ASSERT_EQ(map.isSoftBreak(v), bool(soft[size_t(v)])) << "view offset " << v;
        if (soft[size_t(v)])
            continue;
        if (view[v] == kSeparator) {
            // Two for CR LF and one for the others, so f steps over the whole break while v moves
            // by one.
            const qsizetype length = LineEndingMap::lineBreakLength(file, f);
            ASSERT_GT(length, 0) << "view offset " << v;
            f += length;
        } else {
            ASSERT_EQ(view[v], file[f]) << "view offset " << v;
            ++f;
        }
        // A position after soft breaks is the same file offset as the one before them.
        qsizetype same = v;
        // Only positions that are not soft breaks get here. With a single soft break at 100,
        // position 101 has the same file offset as 100, and viewOffset gives 100.
        while (same > 0 && soft[size_t(same - 1)])
            --same;
        ASSERT_EQ(map.viewOffset(map.fileOffset(v)), same) << "view offset " << v;
    }
    // The walk must use up the file as well as the view; units left over would mean the view had
    // lost some.
    ASSERT_EQ(f, file.size());
    ASSERT_EQ(map.viewLength(file.size()), view.size());
}

}

TEST(LineEndingMap, CutsLongLinesWithSoftBreaksThatStandForNothing)
{
    QString line;
    for (int i = 0; line.size() < 5000; ++i)
        line += QStringLiteral("{\"id\":%1,\"name\":\"item %1\"},").arg(i);
    // After 900 units of the line come 800 made of a letter, a combining mark and a surrogate
    // pair, so the limit of 1000 falls where a careless cut would split one of them.
    const QString file = QStringLiteral("short\r\n") + line + QStringLiteral("\r\n") + line.left(900)
                         + QString::fromUtf16(u"e\u0301\U0001F600").repeated(200) + QStringLiteral("\nend");
    const LineEndingMap map(file, 1000);
    EXPECT_EQ(map.lineCount(), 4) << "soft breaks cut no line";
    // Pieces as long as allowed would need about six breaks here, so more than ten shows that they
    // come out shorter than the limit.
    EXPECT_GT(map.softBreaks().size(), 10u);
    const QString view = viewWithSoftBreaks(file, map);
    std::vector<bool> soft(size_t(view.size()), false);
    for (const qsizetype position : map.softBreaks())
        soft[size_t(position)] = true;
    // A failed ASSERT inside the helper leaves only the helper; the macro makes this test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(expectViewMatchesFile(view, soft, file, map));
    for (const QStringView piece : QStringView(view).split(kSeparator)) {
        EXPECT_LE(piece.size(), 1000);
        // The file has no empty line, so an empty piece could only come from a soft break next to
        // another break or at an end of the text.
        ASSERT_FALSE(piece.isEmpty());
        EXPECT_FALSE(piece.front().isLowSurrogate());
        EXPECT_NE(piece.front().category(), QChar::Mark_NonSpacing);
    }
    EXPECT_TRUE(LineEndingMap(file).softBreaks().empty());
    // The longest line is a little over 5000 units, so this limit never calls for a cut.
    EXPECT_TRUE(LineEndingMap(file, 10000).softBreaks().empty());

    // The same breaks given by their file offsets, as a view that shows them.
    std::vector<qsizetype> fileOffsets;
    for (const qsizetype position : map.softBreaks())
        fileOffsets.push_back(map.fileOffset(position));
    const LineEndingMap given(file, fileOffsets);
    EXPECT_EQ(given.softBreaks(), map.softBreaks());
    ASSERT_NO_FATAL_FAILURE(expectViewMatchesFile(view, soft, file, given));
}

// Edits that take soft breaks away, add new ones and add line breaks, in
// random order: the file's text and the map stay in step with the view.
TEST(LineEndingMap, EditsAcrossSoftBreaksChangeOnlyTheFilesOwnUnits)
{
    QString file;
    // Every fiftieth word ends a line, giving four lines of over 300 units each, so a limit of 100
    // has to cut them all.
    for (int i = 0; i < 200; ++i)
        file += QStringLiteral("word%1 ").arg(i) + (i % 50 == 49 ? QStringLiteral("\r\n") : QString());
    LineEndingMap map(file, 100);
    QString view = viewWithSoftBreaks(file, map);
    std::vector<bool> soft(size_t(view.size()), false);
    for (const qsizetype position : map.softBreaks())
        soft[size_t(position)] = true;
    ASSERT_NO_FATAL_FAILURE(expectViewMatchesFile(view, soft, file, map));

    // The fixed seed gives the same edits on each run, so a step that fails can be run again.
    QRandomGenerator random(99);
    for (int step = 0; step < 400; ++step) {
        // bounded() leaves out its upper end, so the one added lets an edit fall at the very end
        // of the view.
        const qsizetype position = random.bounded(int(view.size()) + 1);
        const qsizetype removed = std::min<qsizetype>(view.size() - position, random.bounded(12));
        QString added;
        std::vector<qsizetype> softInAdded;
        std::vector<bool> addedSoft;
        for (int k = random.bounded(4); k > 0; --k) {
            switch (random.bounded(4)) {
            case 0:
                // Taken before the separator is appended, so it is that separator's own index in
                // the added text: 2 after one "ab".
                softInAdded.push_back(added.size());
                added += kSeparator;
                addedSoft.push_back(true);
                break;
            case 1:
                added += kSeparator;
                addedSoft.push_back(false);
                break;
            default:
                added += QStringLiteral("ab");
                addedSoft.insert(addedSoft.end(), {false, false});
            }
        }
        // Every other edit sees only the text from where the edit reads it on.
        const qsizetype tailStart = step % 2 ? map.editContextStart(position) : 0;
        // The context start has to be asked for before edit() changes the map. Even when only the
        // tail is passed, the returned start counts from the beginning of the file, as the replace
        // below uses it on the whole text.
        const LineEndingMap::FileEdit edit =
            map.edit(QStringView(file).mid(tailStart), tailStart, position, removed, added, softInAdded);
        file.replace(edit.start, edit.removed, edit.inserted);
        view.replace(position, removed, added);
        // The flags are edited exactly as the view is, one for each unit, or the walk below would
        // take a real break for a soft one.
        soft.erase(soft.begin() + position, soft.begin() + position + removed);
        soft.insert(soft.begin() + position, addedSoft.begin(), addedSoft.end());
        ASSERT_NO_FATAL_FAILURE(expectViewMatchesFile(view, soft, file, map)) << "step " << step;
    }
}

}
