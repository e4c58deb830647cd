/*
 * Checks that lexing only part of a text gives the same runs and checkpoints as lexing it whole. A
 * whole pass records runs and line-start checkpoints; after an edit, incrementalPass picks a
 * stored checkpoint, lexes on from there into IncrementalSink until the state matches the old one,
 * and splices old and fresh results together. A second collector asks for resume points inside
 * lines and lexes on from those. Both parameterised tests use random texts built from token
 * fragments, one set per language. The locality tests at the end bound how much text a small edit
 * re-lexes, and cover a checkpoint that lies past the end of the text.
 */
#include "syntax_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

namespace qm {

namespace {

// Everything one pass reports, with the checkpoint at the start of the text.
struct Pass {
    QList<SyntaxRun> runs;
    // Starts with a default checkpoint because the lexer reports only the line starts after the
    // first. With it, entry k belongs to line k, and the checks on size and position can compare
    // directly with the line starts of the text.
    QList<SyntaxCheckpoint> checkpoints{SyntaxCheckpoint()};
};

class PassCollector final : public SyntaxSink {
public:
    explicit PassCollector(Pass& pass)
        : m_pass(pass)
    {
    }
    void run(const SyntaxRun& run) override { m_pass.runs.append(run); }
    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        m_pass.checkpoints.append(checkpoint);
        // True asks the lexer to go on, so a pass through this collector always covers the text to
        // its end.
        return true;
    }

private:
    // Only a reference, so the Pass has to outlive the collector that fills it.
    Pass& m_pass;
};

Pass wholePass(SyntaxLanguage language, const QString& text)
{
    Pass pass;
    PassCollector collector(pass);
    SyntaxLexer::lex(language, text, SyntaxCheckpoint(), collector);
    return pass;
}

// Re-lexes after an edit the way a text view does (see SyntaxLexer), splicing the
// new runs and checkpoints into those of the old text.
class IncrementalSink final : public SyntaxSink {
public:
    // changedEnd is the end of the inserted text, counted in the new text, and delta is added
    // minus removed. The positions inside old still count in the old text, which is why the sink
    // converts before it compares.
    IncrementalSink(const Pass& old, qsizetype changedEnd, qsizetype delta)
        : m_old(old)
        , m_changedEnd(changedEnd)
        , m_delta(delta)
    {
    }
    void run(const SyntaxRun& run) override { fresh.runs.append(run); }
    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        // Maps a line start of the new text back to the old one. Replacing 2 units with 5 gives a
        // delta of 3, so a line now starting at 20 started at 17 before. This holds only behind
        // the edit, which the condition below checks first.
        const qsizetype oldPosition = checkpoint.position - m_delta;
        // Binary search, which relies on the old checkpoints being in ascending order of position.
        auto before = std::lower_bound(
            m_old.checkpoints.begin(), m_old.checkpoints.end(), oldPosition,
            [](const SyntaxCheckpoint& c, qsizetype p) { return c.position < p; });
        // Stopping needs three things: the line starts at or after the end of the inserted text,
        // the old text had a line start at the matching place, and the lexer would carry on from
        // here as it did then. Without the first, a position inside the inserted text could match
        // an old line by chance; without the last, a newly opened comment would be cut off at the
        // next line.
        if (checkpoint.position >= m_changedEnd && before != m_old.checkpoints.end()
            && before->position == oldPosition && checkpoint.resumesAsBefore(before->state, m_changedEnd)) {
            // The checkpoint at the stop is not added to the fresh ones. incrementalPass takes it
            // from the old list, shifted by delta, so adding it here would list that line start
            // twice.
            stopOld = oldPosition;
            return false;
        }
        fresh.checkpoints.append(checkpoint);
        return true;
    }

    // The empty braces override the default checkpoint of Pass. The fresh results begin after the
    // restart checkpoint, which incrementalPass already keeps from the old list.
    Pass fresh{{}, {}};
    // Position in the old text from which the old results are reused, or -1 when the lexer ran to
    // the end of the new text without meeting the old state.
    qsizetype stopOld = -1;

private:
    const Pass& m_old;
    const qsizetype m_changedEnd;
    const qsizetype m_delta;
};

struct IncrementalResult {
    Pass pass;
    // Both ends count in the new text. The start is the same in either text, because the restart
    // checkpoint does not lie behind the edit.
    qsizetype relexedFrom = 0;
    qsizetype relexedTo = 0;
};

IncrementalResult incrementalPass(SyntaxLanguage language, const Pass& old, const QString& newText,
                                  qsizetype position, qsizetype removed, qsizetype added)
{
    const qsizetype delta = added - removed;
    qsizetype restart = 0;
    // Finds the last checkpoint at or before the edit that the edit leaves valid. One that does
    // not survive is passed over, not taken as the end of the search, and if none survives the
    // start of the text at index 0 remains. The break relies on ascending positions.
    for (qsizetype k = 0; k < old.checkpoints.size(); ++k) {
        const SyntaxCheckpoint& c = old.checkpoints[k];
        if (c.position > position)
            break;
        if (c.survivesEditAt(position))
            restart = k;
    }
    const SyntaxCheckpoint& from = old.checkpoints[restart];
    IncrementalSink sink(old, position + added, delta);
    // As a text view does: only the text from the checkpoint's anchor on.
    const qsizetype tailStart = SyntaxLexer::tailStartFor(from);
    // The tail is handed over together with its offset, so the sink receives positions of the
    // whole text. The comparison with the old checkpoints and the splicing below depend on that.
    SyntaxLexer::lexTail(language, QStringView(newText).mid(tailStart), tailStart, from, sink);

    IncrementalResult result;
    result.relexedFrom = from.position;
    // Converts the stop back to the new text: stopping at old position 17 with a delta of 3 means
    // that lexing ended at 20.
    result.relexedTo = sink.stopOld < 0 ? newText.size() : sink.stopOld + delta;
    Pass& pass = result.pass;
    // Keeps the restart checkpoint itself as well, hence the plus one; the lexer reports only line
    // starts behind it.
    pass.checkpoints = old.checkpoints.mid(0, restart + 1);
    pass.checkpoints += sink.fresh.checkpoints;
    pass.runs.clear();
    // Old runs are kept whole or dropped whole. The restart lies at a line start and runs do not
    // cross line starts, so no run has to be cut here, nor at the stop below.
    for (const SyntaxRun& run : old.runs) {
        if (run.end() <= from.position)
            pass.runs.append(run);
    }
    pass.runs += sink.fresh.runs;
    if (sink.stopOld >= 0) {
        for (const SyntaxRun& run : old.runs) {
            if (run.start >= sink.stopOld)
                pass.runs.append(SyntaxRun{run.start + delta, run.length, run.role});
        }
        // Includes the checkpoint at the stop itself, which the sink refused without storing it.
        for (const SyntaxCheckpoint& c : old.checkpoints) {
            if (c.position >= sink.stopOld) {
                SyntaxCheckpoint shifted = c;
                shifted.position += delta;
                pass.checkpoints.append(shifted);
            }
        }
    }
    return result;
}

// Tells whether a line begins at this position because of the break just before it. Position 0 is
// denied, so callers add it themselves, while the position after a final break counts even though
// no text follows.
bool isLineStart(const QString& text, qsizetype position)
{
    if (position == 0 || position > text.size())
        return false;
    const QChar before = text[position - 1];
    if (before == u'\n' || before == QChar(0x2029))
        return true;
    // A carriage return ends a line only when no line feed follows, so that the pair counts as one
    // break. In "a\r\nb" position 2 is no line start but position 3 is.
    return before == u'\r' && (position == text.size() || text[position] != u'\n');
}

// Runs in order, not overlapping, never crossing a line start, merged within a
// line; checkpoints exactly at the line starts.
void expectWellFormed(const QString& text, const Pass& pass)
{
    qsizetype previousEnd = 0;
    // No valid run has this role, so the merge check below cannot fail on a first run that starts
    // at 0, where it would otherwise look adjacent to a previous one.
    SyntaxRole previousRole = SyntaxRole::editorText;
    for (const SyntaxRun& run : pass.runs) {
        ASSERT_GT(run.length, 0);
        ASSERT_NE(run.role, SyntaxRole::editorText);
        ASSERT_GE(run.start, previousEnd);
        ASSERT_LE(run.end(), text.size());
        // Two touching runs of the same role should have been one, unless a line starts between
        // them, where the split is required.
        ASSERT_FALSE(run.start == previousEnd && run.role == previousRole && !isLineStart(text, run.start));
        // Begins one unit into the run, since a run may itself start at a line start. It may also
        // end at one, by covering the break.
        for (qsizetype k = run.start + 1; k < run.end(); ++k)
            ASSERT_FALSE(isLineStart(text, k)) << "run crosses the line start at " << k;
        previousEnd = run.end();
        previousRole = run.role;
    }
    // Position 0 is put in by hand, and the loop goes up to and including the size: "a\n" has line
    // starts 0 and 2.
    QList<qsizetype> lineStarts{0};
    for (qsizetype k = 1; k <= text.size(); ++k) {
        if (isLineStart(text, k))
            lineStarts.append(k);
    }
    ASSERT_EQ(pass.checkpoints.size(), lineStarts.size());
    for (qsizetype k = 0; k < lineStarts.size(); ++k)
        ASSERT_EQ(pass.checkpoints[k].position, lineStarts[k]);
}

const QStringList& fragments(SyntaxLanguage language)
{
    // Pieces chosen to open, close and break tokens when they meet at random. A line feed is
    // listed twice, which doubles its chance, and a carriage return followed by one of them forms
    // a pair across two pieces.
    static const QStringList common{
        u"\n"_qs, u"\n"_qs, u"\r\n"_qs, u"\r"_qs, QString(QChar(0x2029)), u" "_qs, u"  "_qs,
        u"\""_qs, u"'"_qs, u"\\"_qs, u"a"_qs, u"x1"_qs, u"12"_qs, u".5"_qs, u"0x1F"_qs, u"-"_qs,
        u"\u00e9"_qs, u"\U0001F600"_qs, u"/*"_qs, u"*/"_qs, u"//"_qs, u"#"_qs, u"<"_qs, u">"_qs};
    static const QStringList markup = common + QStringList{
        u"<!--"_qs, u"-->"_qs, u"<a "_qs, u"</b>"_qs, u"href="_qs, u"="_qs, u"<p class='x'>"_qs,
        u"/"_qs, u"-"_qs, u":"_qs};
    static const QStringList json = common + QStringList{
        u"{"_qs, u"}"_qs, u"["_qs, u":"_qs, u","_qs, u"true"_qs, u"null"_qs, u"1e+5"_qs, u"\"k\""_qs};
    // Braces, colons and semicolons appear twice so that random texts enter and leave blocks and
    // declarations more often.
    static const QStringList css = common + QStringList{
        u"{"_qs, u"}"_qs, u"{"_qs, u"}"_qs, u";"_qs, u";"_qs, u":"_qs, u":"_qs, u"color"_qs,
        u"a b"_qs, u"@media"_qs, u"@"_qs, u"#fff"_qs, u"10px"_qs, u"*"_qs};
    static const QStringList code = common + QStringList{
        u"`"_qs, u"\"\"\""_qs, u"'''"_qs, u"let"_qs, u"if"_qs, u"echo"_qs, u"ECHO"_qs, u"def"_qs,
        u"<?php"_qs, u"<?"_qs, u"?>"_qs, u"<?="_qs, u"#["_qs, u"$x"_qs, u"<!--"_qs, u"-->"_qs,
        u"<b>"_qs, u"*"_qs, u"/"_qs, u"{"_qs, u";"_qs};
    switch (language) {
    case SyntaxLanguage::markup: return markup;
    case SyntaxLanguage::json: return json;
    case SyntaxLanguage::css: return css;
    // Serves the script languages and also plain text, where no piece should produce a run worth
    // resuming.
    default: return code;
    }
}

QString randomText(QRandomGenerator& random, SyntaxLanguage language, int pieces)
{
    const QStringList& parts = fragments(language);
    QString text;
    for (int k = 0; k < pieces; ++k)
        text += parts[random.bounded(int(parts.size()))];
    return text;
}

class SyntaxIncrementalTest : public testing::TestWithParam<SyntaxLanguage> {};

// Random texts and random edits: re-lexing from a stored checkpoint and stopping
// where the state is as before gives exactly what a pass over the whole new text
// gives, runs and checkpoints alike.
TEST_P(SyntaxIncrementalTest, IncrementalEqualsWholePass)
{
    const SyntaxLanguage language = GetParam();
    // A fixed seed that differs by language, so a failure comes back on the next run with the same
    // texts and edits.
    QRandomGenerator random(0x5eed + quint32(language));
    for (int round = 0; round < 300; ++round) {
        QString text = randomText(random, language, int(random.bounded(1, 60)));
        Pass pass = wholePass(language, text);
        ASSERT_NO_FATAL_FAILURE(expectWellFormed(text, pass));
        for (int edit = 0; edit < 8; ++edit) {
            // The position may be the very end of the text. Up to 6 units are removed, as far as
            // there are any, and 0 to 2 pieces go in, so pure deletions and edits that change
            // nothing occur too.
            const qsizetype position = random.bounded(int(text.size()) + 1);
            const qsizetype removed = random.bounded(int(std::min<qsizetype>(text.size() - position, 6)) + 1);
            const QString inserted = randomText(random, language, int(random.bounded(0, 3)));
            if (position > 0 && position < text.size() && text[position - 1].isHighSurrogate())
                continue;  // keep surrogate pairs whole, as an editor does
            QString edited = text;
            edited.replace(position, removed, inserted);
            const IncrementalResult incremental =
                incrementalPass(language, pass, edited, position, removed, inserted.size());
            const Pass whole = wholePass(language, edited);
            // Compared first because a string of marks is easy to read when it fails. It cannot
            // show where one run ends and an equal one begins, so the runs themselves are compared
            // next.
            ASSERT_EQ(roleMarks(edited.size(), incremental.pass.runs).toStdString(),
                      roleMarks(edited.size(), whole.runs).toStdString())
                << "text " << text.toStdString() << "\nedited " << edited.toStdString();
            ASSERT_EQ(incremental.pass.runs, whole.runs) << edited.toStdString();
            ASSERT_EQ(incremental.pass.checkpoints, whole.checkpoints) << edited.toStdString();
            ASSERT_NO_FATAL_FAILURE(expectWellFormed(edited, whole));
            text = edited;
            // The next edit builds on this one. The whole pass can stand in for the incremental
            // result, as the two were just found equal.
            pass = whole;
        }
    }
}

// Collects a pass with resume points inside lines; runs that a resume point
// split are joined again where no line starts between them.
class ResumeCollector final : public SyntaxSink {
public:
    ResumeCollector(const QString& text, qsizetype spacing)
        : m_text(text)
        , m_spacing(spacing)
    {
    }
    void run(const SyntaxRun& run) override
    {
        // Joins under the same condition that expectWellFormed calls an error, so the joined runs
        // can be compared directly with those of a whole pass.
        if (!runs.isEmpty() && runs.last().end() == run.start && runs.last().role == run.role
            && !isLineStart(m_text, run.start)) {
            runs.last().length += run.length;
            return;
        }
        runs.append(run);
    }
    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        // Unlike Pass, this list does not begin with the start of the text, so the test compares
        // it with the checkpoints of the whole pass from index 1.
        lineStarts.append(checkpoint);
        return true;
    }
    qsizetype resumePointSpacing() const override { return m_spacing; }
    bool resumePoint(const SyntaxCheckpoint& checkpoint) override
    {
        points.append(checkpoint);
        return true;
    }

    QList<SyntaxRun> runs;
    QList<SyntaxCheckpoint> lineStarts;
    QList<SyntaxCheckpoint> points;

private:
    const QString& m_text;
    qsizetype m_spacing;
};

// A resume point inside a line is as good as a line start: lexing on from it
// gives what the whole pass gives from there, and asking for resume points
// changes nothing else.
TEST_P(SyntaxIncrementalTest, ResumePointsInsideLinesResumeLikeLineStarts)
{
    const SyntaxLanguage language = GetParam();
    QRandomGenerator random(0xc0de + quint32(language));
    int resumed = 0;
    for (int round = 0; round < 200; ++round) {
        const QString text = randomText(random, language, int(random.bounded(1, 80)));
        const Pass whole = wholePass(language, text);
        // Spacings from 1 to 12, short enough for resume points to fall inside tokens.
        ResumeCollector collector(text, 1 + random.bounded(12));
        SyntaxLexer::lex(language, text, SyntaxCheckpoint(), collector);
        ASSERT_EQ(collector.runs, whole.runs) << text.toStdString();
        ASSERT_EQ(collector.lineStarts, whole.checkpoints.mid(1)) << text.toStdString();
        for (const SyntaxCheckpoint& point : std::as_const(collector.points)) {
            ASSERT_GT(point.position, 0);
            ASSERT_FALSE(isLineStart(text, point.position)) << "line starts are reported as such";
            ResumeCollector from(text, 0);
            const qsizetype tailStart = SyntaxLexer::tailStartFor(point);
            SyntaxLexer::lexTail(language, QStringView(text).mid(tailStart), tailStart, point, from);
            QList<SyntaxRun> expected;
            // Builds what should be left behind the point. Runs are copied because one reaching
            // across the point is trimmed: a run from 4 to 10 with the point at 7 becomes start 7,
            // length 3. The length is set before the start, since the end is worked out from both.
            for (SyntaxRun run : whole.runs) {
                if (run.end() <= point.position)
                    continue;
                if (run.start < point.position) {
                    run.length = run.end() - point.position;
                    run.start = point.position;
                }
                expected.append(run);
            }
            ASSERT_EQ(from.runs, expected) << text.toStdString() << "\nfrom " << point.position;
            ++resumed;
        }
    }
    // Guards against a test that passes because no resume points were reported. Plain text is
    // exempt.
    if (language != SyntaxLanguage::none) {
        EXPECT_GT(resumed, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SyntaxIncrementalTest,
                         testing::Values(SyntaxLanguage::none, SyntaxLanguage::markup, SyntaxLanguage::json,
                                         SyntaxLanguage::css, SyntaxLanguage::php, SyntaxLanguage::javascript,
                                         SyntaxLanguage::python, SyntaxLanguage::swift));

// Typing inside one line of a long file re-lexes only that neighbourhood, also
// inside a comment or string that spans the whole file.
TEST(SyntaxIncrementalLocality, OneCharacterEditStopsAtTheNextLines)
{
    const struct {
        SyntaxLanguage language;
        QString before;
        QString line;
        QString after;
    } cases[] = {
        {SyntaxLanguage::markup, {}, u"<p class=\"a\">text <b>bold</b> more</p>\n"_qs, {}},
        {SyntaxLanguage::markup, u"<!--"_qs, u"commented <b>out</b> markup\n"_qs, u"-->"_qs},
        {SyntaxLanguage::json, {}, u"  {\"key\": \"value\", \"n\": 12.5, \"ok\": true},\n"_qs, {}},
        {SyntaxLanguage::css, {}, u".item-1 { color: #a0b; margin: 0 .5em; }\n"_qs, {}},
        {SyntaxLanguage::css, u"a {\n"_qs, u"  color: red;\n"_qs, u"}"_qs},
        {SyntaxLanguage::javascript, {}, u"const x = foo(\"bar\", 42); // note\n"_qs, {}},
        {SyntaxLanguage::javascript, u"/*"_qs, u"  a long licence text\n"_qs, u"*/"_qs},
        {SyntaxLanguage::javascript, u"`"_qs, u"template text ${x}\n"_qs, u"`"_qs},
        {SyntaxLanguage::python, {}, u"def f(x): return x + 1  # note\n"_qs, {}},
        {SyntaxLanguage::python, u"'''"_qs, u"a docstring line\n"_qs, {}},
        {SyntaxLanguage::php, {}, u"<?php echo $x; ?> <b>html</b>\n"_qs, {}},
        {SyntaxLanguage::php, {}, u"plain <i>html</i> around no code at all\n"_qs, {}},
    };
    for (const auto& c : cases) {
        QString text = c.before + c.line.repeated(200) + c.after;
        const Pass before = wholePass(c.language, text);
        // Unit 8 of the 101st repeated line. For the "color: red" case that is 4 + 14 * 100 + 8 =
        // 1412, right behind the colon, with about as many lines after it as before.
        const qsizetype position = c.before.size() + c.line.size() * 100 + 8;
        text.insert(position, u'z');
        const IncrementalResult result = incrementalPass(c.language, before, text, position, 0, 1);
        EXPECT_EQ(result.pass.runs, wholePass(c.language, text).runs);
        // Three lines' worth of units at most, for the same case 42 out of some 2800. Equal runs
        // alone would not reveal an incremental pass that always lexes to the end.
        EXPECT_LE(result.relexedTo - result.relexedFrom, 3 * c.line.size()) << c.line.toStdString();
    }
}

// The last checkpoint lies at 12, behind the final line feed, while only 3 units of text are
// passed. The lexer should report nothing, so the one checkpoint left is the default that Pass
// starts with.
TEST(SyntaxIncrementalLocality, CheckpointBeyondTheTextLexesNothing)
{
    const QString text = u"let a\nlet b\n"_qs;
    const Pass pass = wholePass(SyntaxLanguage::javascript, text);
    Pass none;
    PassCollector collector(none);
    SyntaxLexer::lex(SyntaxLanguage::javascript, text.left(3), pass.checkpoints.last(), collector);
    EXPECT_TRUE(none.runs.isEmpty());
    EXPECT_EQ(none.checkpoints.size(), 1);
}

}

}
