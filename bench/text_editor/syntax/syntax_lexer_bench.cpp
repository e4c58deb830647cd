// Lexing speed on 10 MiB sources: a whole pass per language, and re-lexing after
// typing one character in the middle of the file the way the text view does.
#include "text_editor/syntax/syntax_lexer.h"

#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Compared with QString::size, so it counts UTF-16 units: 10 485 760 of them. The same text as
// UTF-8 is slightly larger where a sample holds non-ASCII characters.
constexpr qsizetype kTenMiB = 10 << 20;

// Lines typical of each language, drawn at random until the text is 10 MiB.
const std::vector<QString>& sampleLines(SyntaxLanguage language)
{
    static const std::vector<QString> json{
        u"  {\"id\": 1042, \"name\": \"Widget \\\"Pro\\\"\", \"price\": -12.5e+2, \"tags\": [\"a\", \"b\"],"_qs,
        u"   \"active\": true, \"parent\": null, \"ratio\": 0.125, \"notes\": \"caf\u00e9 \u2014 ok\"},"_qs,
        u"  {\"id\": 7, \"nested\": {\"deep\": [1, 2, 3, {\"x\": false}]}, \"empty\": \"\"},"_qs,
    };
    static const std::vector<QString> html{
        u"<div class=\"card\" id='c12' data-x=1 hidden><p>Some text &amp; more text</p></div>"_qs,
        u"  <a href=\"https://example.com/?q=1&r=2\" title='Link > here'>follow</a> plain words here"_qs,
        u"<!-- a comment about the layout --> <img src=\"a.png\" alt=\"\"/><br>"_qs,
        u"Running text with a comparison 1 < 2 and no tag, then <b>bold</b> and <i>it</i>."_qs,
        u"<ul>\n  <li>one</li>\n  <li>two</li>\n</ul>"_qs,
    };
    static const std::vector<QString> css{
        u".card > .title, h1.main:hover { color: #1a2b3c; margin: 0 .5em 10px auto; }"_qs,
        u"@media screen and (max-width: 600px) {\n  .nav { display: none; }\n}"_qs,
        u"/* layout */ body { font: 14px/1.4 \"Helvetica Neue\", sans-serif; padding: 2%; }"_qs,
        u"a[href^='http'] {\n  background: url(\"x.png\") no-repeat;\n  z-index: 10;\n}"_qs,
    };
    static const std::vector<QString> javascript{
        u"const total = items.reduce((sum, item) => sum + item.price * 1.5, 0); // sum up"_qs,
        u"  if (value === undefined || value.length > 0x1F) { return `id-${value}`; }"_qs,
        u"/* block comment\n   over two lines */ export async function load(url) { await fetch(url); }"_qs,
        u"let message = \"He said \\\"hi\\\"\"; var n = .5e-3; while (n < 10) n *= 2;"_qs,
    };
    static const std::vector<QString> python{
        u"def total(items, factor=1.5):  # sum of prices"_qs,
        u"    return sum(item.price * factor for item in items if item is not None)"_qs,
        u"class Widget(Base):\n    \"\"\"A widget.\n\n    With a docstring.\n    \"\"\"\n    count = 0x1F"_qs,
        u"    value = 'single' + \"double\" // 2 if flag else None"_qs,
    };
    static const std::vector<QString> php{
        u"<div class=\"row\"><?php echo htmlspecialchars($row['name']); ?></div>"_qs,
        u"<?php\nforeach ($items as $key => $item) { // loop\n    $total += $item->price * 1.5;\n}\n?>"_qs,
        u"<p>Plain <b>html</b> between code &amp; text</p>"_qs,
        u"<?= $title ?> <span title='<?= $t ?>'>x</span> <!-- note -->"_qs,
        u"<?php /* block */ if (isset($a) && $a !== null) { print \"a = $a\"; } # done ?>"_qs,
    };
    // A language without a case of its own gets the JavaScript lines. The lists are static, so the
    // returned reference stays valid.
    switch (language) {
    case SyntaxLanguage::json: return json;
    case SyntaxLanguage::markup: return html;
    case SyntaxLanguage::css: return css;
    case SyntaxLanguage::python: return python;
    case SyntaxLanguage::php: return php;
    default: return javascript;
    }
}

// Builds the text for a language on first use and keeps it, so all benchmarks of that language
// share one string and only the first pays for it. The fixed seed gives the same text in every
// run, which keeps results comparable. The language's enum value is the index and must stay below
// the array's size of 8.
const QString& generatedText(SyntaxLanguage language)
{
    static QString texts[8];
    QString& text = texts[int(language)];
    if (text.isEmpty()) {
        QRandomGenerator random(42);
        const std::vector<QString>& lines = sampleLines(language);
        // The loop stops after the line that crosses the limit, so the text can exceed it by part
        // of a line. The 256 spare units hold that without another allocation.
        text.reserve(kTenMiB + 256);
        // Opens an array once, so that the object lines that follow are its elements.
        if (language == SyntaxLanguage::json)
            text += u"[\n"_qs;
        while (text.size() < kTenMiB) {
            text += lines[random.bounded(int(lines.size()))];
            text += u'\n';
        }
    }
    return text;
}

// Does almost nothing per call, so a pass with it measures the lexer and not the storing of
// results. The counts keep growing over all passes made with the same sink.
class CountingSink final : public SyntaxSink {
public:
    qsizetype runs = 0;
    qsizetype lines = 0;
    void run(const SyntaxRun&) override { ++runs; }
    bool lineStart(const SyntaxCheckpoint&) override
    {
        ++lines;
        // True tells the lexer to carry on; EditSink returns false to stop it early.
        return true;
    }
};

class CheckpointSink final : public SyntaxSink {
public:
    // Begins with the default checkpoint, the same one a full pass starts from, so there is an
    // entry for the start of the text too. Later entries are appended in the order the lexer
    // reaches the lines, and the binary searches below depend on their positions ascending.
    std::vector<SyntaxCheckpoint> checkpoints{SyntaxCheckpoint()};
    void run(const SyntaxRun&) override {}
    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        checkpoints.push_back(checkpoint);
        return true;
    }
};

// Re-lexes after an edit until a line starts as it did before the edit.
class EditSink final : public SyntaxSink {
public:
    // Takes the checkpoints of the unedited text, the end of the changed range in the edited text,
    // and how many units the edit added. The checkpoints are held by reference, so they must
    // outlive the sink.
    EditSink(const std::vector<SyntaxCheckpoint>& before, qsizetype changedEnd, qsizetype delta)
        : m_before(before)
        , m_changedEnd(changedEnd)
        , m_delta(delta)
    {
    }
    qsizetype runs = 0;
    qsizetype lines = 0;
    void run(const SyntaxRun&) override { ++runs; }
    bool lineStart(const SyntaxCheckpoint& checkpoint) override
    {
        ++lines;
        // A line that starts before the end of the change cannot show that the old state has
        // returned, so lexing goes on.
        if (checkpoint.position < m_changedEnd)
            return true;
        // Translates a position in the edited text back to the old one. With one character
        // inserted at 500, changedEnd is 501 and the delta 1, so a line now starting at 540 is
        // looked up at 539.
        const qsizetype oldPosition = checkpoint.position - m_delta;
        auto old = std::lower_bound(m_before.begin(), m_before.end(), oldPosition,
                                    [](const SyntaxCheckpoint& c, qsizetype p) { return c.position < p; });
        // Stops only when the old text had a line start at exactly this place and its state
        // resumes as before; from there on the old runs still hold, merely shifted. With no such
        // entry, or with another state, lexing continues to the next line.
        return !(old != m_before.end() && old->position == oldPosition
                 && checkpoint.resumesAsBefore(old->state, m_changedEnd));
    }

private:
    const std::vector<SyntaxCheckpoint>& m_before;
    const qsizetype m_changedEnd;
    const qsizetype m_delta;
};

void wholePass(benchmark::State& state, SyntaxLanguage language)
{
    const QString& text = generatedText(language);
    const qsizetype bytes = text.toUtf8().size();
    CountingSink sink;
    for (auto _ : state) {
        SyntaxLexer::lex(language, text, SyntaxCheckpoint(), sink);
        benchmark::DoNotOptimize(sink.runs);
    }
    // Bytes of the source as a UTF-8 file holds it (the samples are nearly all ASCII).
    state.SetBytesProcessed(state.iterations() * bytes);
    // The sink adds up over every iteration, so dividing by their number gives the runs of a
    // single pass.
    state.counters["runs"] = double(sink.runs) / double(state.iterations());
}

// Same text as wholePass, but the lexer returns its runs as a result. Set beside wholePass for the
// same language, it shows what collecting them costs.
void wholePassToList(benchmark::State& state, SyntaxLanguage language)
{
    const QString& text = generatedText(language);
    const qsizetype bytes = text.toUtf8().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(SyntaxLexer::runs(language, text));
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Types a character into the middle of a word halfway through the file: "z"
// leaves the next line's state alone, a quote opens a string to the end.
void typeCharacter(benchmark::State& state, SyntaxLanguage language, char16_t typed)
{
    const QString& text = generatedText(language);
    CheckpointSink before;
    // One full pass over the unedited text, outside the timing, supplies the checkpoints that a
    // view would already hold when the user types.
    SyntaxLexer::lex(language, text, SyntaxCheckpoint(), before);
    qsizetype position = text.size() / 2;
    // Moves forward from the middle to the first place with a letter on both sides, so the typed
    // character lands inside a word and not in spacing or punctuation.
    while (!(text[position].isLetter() && text[position - 1].isLetter()))
        ++position;
    QString edited = text;
    edited.insert(position, QChar(typed));

    qsizetype lines = 0;
    for (auto _ : state) {
        // Finds the first checkpoint beyond the edit, then steps back at least once, to the last
        // one at or before it. It keeps stepping back while the checkpoint's state could itself be
        // altered by the edit. The entry at the front has to survive any edit, since it is the
        // walk's only lower limit.
        auto restart = std::upper_bound(before.checkpoints.begin(), before.checkpoints.end(), position,
                                        [](qsizetype p, const SyntaxCheckpoint& c) { return p < c.position; });
        do
            --restart;
        while (!restart->survivesEditAt(position));
        // The inserted character occupies one unit, so the change ends at position + 1 and
        // everything after it has moved by 1.
        EditSink sink(before.checkpoints, position + 1, 1);
        SyntaxLexer::lex(language, edited, *restart, sink);
        // Every round repeats the same edit from the same checkpoints, so the last round's count
        // stands for all of them. It tells how far lexing ran before the states met again.
        lines = sink.lines;
        benchmark::DoNotOptimize(sink.runs);
    }
    state.counters["lines"] = double(lines);
}

void typeOneCharacter(benchmark::State& state, SyntaxLanguage language)
{
    typeCharacter(state, language, u'z');
}

void typeQuoteOpeningAString(benchmark::State& state, SyntaxLanguage language)
{
    // A backtick opens a JavaScript template literal, which may run over line ends. The states of
    // later lines can then differ from the old ones, so the early stop may never come.
    typeCharacter(state, language, u'`');
}

}

BENCHMARK_CAPTURE(wholePass, json, SyntaxLanguage::json)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePass, html, SyntaxLanguage::markup)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePass, css, SyntaxLanguage::css)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePass, javascript, SyntaxLanguage::javascript)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePass, python, SyntaxLanguage::python)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePass, php, SyntaxLanguage::php)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePassToList, javascript, SyntaxLanguage::javascript)->Unit(benchmark::kMillisecond);

// Reported in microseconds, as lexing should end soon after the edit; the quote case below uses
// milliseconds because it can run through the rest of the file.
BENCHMARK_CAPTURE(typeOneCharacter, json, SyntaxLanguage::json)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeOneCharacter, html, SyntaxLanguage::markup)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeOneCharacter, css, SyntaxLanguage::css)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeOneCharacter, javascript, SyntaxLanguage::javascript)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeOneCharacter, python, SyntaxLanguage::python)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeOneCharacter, php, SyntaxLanguage::php)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeQuoteOpeningAString, javascript, SyntaxLanguage::javascript)->Unit(benchmark::kMillisecond);

}

using namespace qm;

// The library's own main is enough here: the benchmarks work on strings alone and create no Qt
// application object.
BENCHMARK_MAIN();
