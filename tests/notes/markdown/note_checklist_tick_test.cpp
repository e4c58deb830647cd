/*
 * Checks ticking a checklist box in a note that may have been edited since its preview was made.
 * `tick` gets the text the preview was rendered from, the note as it is now, a line of the
 * rendered text and the wanted state. It returns one change for each of the two texts, or nothing
 * when the item cannot be matched. The table goes through edits around the item, and the last test
 * takes its line number from a real rendering and checks that nothing but the box changes.
 */
#include "notes/markdown/note_checklist_tick.h"
#include "notes/markdown/note_markdown_renderer.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

// Turns the UTF-16 literals of the tables into strings.
QString p(const char16_t* text) { return QString::fromUtf16(text); }

}

TEST(NoteChecklistTick, FindsTheLineInTheNoteAsItIsNow)
{
    struct Case {
        const char* name;
        const char16_t* rendered; // what the preview shows
        const char16_t* current;  // the note now
        int line;
        bool checked;
        const char16_t* after; // nullptr: no tick
    };
    // Edits above or below the item, and after its box, still allow the tick. It is refused when
    // the box already differs from the preview, when the item is gone, or when a fence above was
    // added or removed, since the line may then be code and no longer an item.
    const Case cases[] = {
        {"same text", u"a\n- [ ] b\nc", u"a\n- [ ] b\nc", 1, true, u"a\n- [x] b\nc"},
        {"unticks a capital X", u"+ [X] b", u"+ [X] b", 0, false, u"+ [ ] b"},
        {"keeps indentation and marker", u"x\n    * [ ] deep", u"x\n    * [ ] deep", 1, true, u"x\n    * [x] deep"},
        {"CR LF and CR lines", u"a\r\nb\rc\r\n- [ ] d\r\n", u"a\r\nb\rc\r\n- [ ] d\r\n", 3, true,
         u"a\r\nb\rc\r\n- [x] d\r\n"},
        {"typing below the item", u"- [ ] a\nb", u"- [ ] a\nbcd", 0, true, u"- [x] a\nbcd"},
        {"typing into the item after its box", u"- [ ] a", u"- [ ] abc", 0, true, u"- [x] abc"},
        {"typing above the item", u"a\n- [ ] b", u"a new line\nand more\n- [ ] b", 1, true,
         u"a new line\nand more\n- [x] b"},
        {"deleting lines above the item", u"a\nb\nc\n- [x] d\ne", u"a\n- [x] d\ne", 3, false, u"a\n- [ ] d\ne"},
        {"typing above in a CR LF note", u"a\r\n- [ ] b\r\n", u"ab\r\n\r\n- [ ] b\r\n", 1, true,
         u"ab\r\n\r\n- [x] b\r\n"},
        {"backticks in the item itself are no fence", u"a\n- [ ] `x`", u"ab\n- [ ] `x`", 1, true, u"ab\n- [x] `x`"},
        {"a fence typed above may make it code", u"a\n- [ ] b", u"```\na\n- [ ] b", 1, true, nullptr},
        {"a fence removed above", u"~~~\n~~~\n- [ ] b", u"~~~\n- [ ] b", 2, true, nullptr},
        {"the box itself was edited", u"- [ ] b", u"- [x] b", 0, true, nullptr},
        {"the item became plain text", u"a\n- [ ] b", u"a\n-[ ] b", 1, true, nullptr},
        {"the item was deleted", u"a\n- [ ] b", u"a\n", 1, true, nullptr},
        {"the line is not a checklist item", u"a\nb", u"a\nb", 1, true, nullptr},
        {"no such line", u"- [ ] a", u"- [ ] a", 3, true, nullptr},
        {"another note altogether", u"- [ ] a\nb", u"c\nd", 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString current = p(c.current);
        const std::optional<NoteChecklistTick::Change> change =
            NoteChecklistTick::tick(p(c.rendered), current, c.line, c.checked);
        if (!c.after) {
            EXPECT_FALSE(change.has_value());
            continue;
        }
        ASSERT_TRUE(change.has_value());
        // Only the character inside the brackets is replaced, so indentation, marker and text
        // cannot change.
        EXPECT_EQ(change->inNote.range.length, 1);
        // `applied` needs just the one replacement; the selection is left at its default because
        // only the text is compared.
        const TextEdit edit{{change->inNote}, {}};
        EXPECT_EQ(edit.applied(current).toStdString(), p(c.after).toStdString());
        // The same box in what the preview shows.
        const QString rendered = p(c.rendered);
        // Steps back one from the changed character to read the whole box: in "a\n- [ ] b" the
        // change is at 5, and the three characters from 4 are "[ ]".
        EXPECT_EQ(rendered.mid(change->inRendered.range.location - 1, 3).front(), QLatin1Char('['));
        EXPECT_EQ(rendered.mid(change->inRendered.range.location - 1, 3).back(), QLatin1Char(']'));
        // With the note unchanged, both changes have to name the same place and the same new
        // character.
        if (rendered == current) {
            EXPECT_EQ(change->inRendered, change->inNote);
        }
    }
}

TEST(NoteChecklistTick, ChangesOneByteOfARichNote)
{
    // Everything the rich text cannot say: code spans, escapes, spans, images, titles, fences, CR LF.
    const QString note = p(u"# Title ##\r\n"
                           u"Some `code` and \\*not emphasis\\* with <span style='font-size: 20px'>big</span>\r\n"
                           u"![an image](pic.png \"its title\") and [a link](https://a.b \"title\")\r\n"
                           u"> quoted\r\n"
                           u">\r\n"
                           u"~~~swift\r\n"
                           u"let x = 1\r\n"
                           u"~~~\r\n"
                           u"12) twelve\r\n"
                           u"  + [X] done __strong__\r\n"
                           u"- [ ] to do `tick()` \\[sic\\]\r\n");
    // The rendering supplies the shown text and, for every shown line looked up here, the source
    // line it came from.
    const NoteMarkdownRenderer::Rendering rendering = NoteMarkdownRenderer::render(note, Qt::black);
    const QStringList shownLines = rendering.string.string().split(QLatin1Char('\n'));
    // The item is found by what the preview shows, as its line there need not have the same number
    // in the source; `value(0)` avoids an invalid access if no line matches.
    const qsizetype toDo = shownLines.indexOf(shownLines.filter(QStringLiteral("to do")).value(0));
    ASSERT_GE(toDo, 0);

    // `tick` expects a source line, so the shown line is translated through `sourceLines` first.
    const std::optional<NoteChecklistTick::Change> change =
        NoteChecklistTick::tick(note, note, rendering.sourceLines[std::size_t(toDo)], true);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->inRendered, change->inNote);
    const TextEdit edit{{change->inNote}, {}};
    const QString ticked = edit.applied(note);
    const QByteArray before = note.toUtf8();
    const QByteArray after = ticked.toUtf8();
    // Equal sizes are required before the loop, which reads both arrays by the same index.
    ASSERT_EQ(before.size(), after.size());
    qsizetype differing = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    // A space and an x are one byte each in UTF-8, so a tick changes exactly one byte; rewriting
    // an escape, a fence or a CR LF would raise the number or alter the size.
    EXPECT_EQ(differing, 1);
    // Shows that the byte that changed is the box of the intended item.
    EXPECT_TRUE(ticked.contains(QStringLiteral("- [x] to do `tick()` \\[sic\\]\r\n")));
}

}
