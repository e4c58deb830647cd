/*
 * Checks the formatting commands that work on Markdown source. A case is drawn as text with its
 * selection marked in it; `parse` separates the two, the operation returns an optional edit, and
 * `show` draws the edited text with its new selection for comparison. An operation leaves the text
 * it is given alone, and an empty optional means that it has nothing to do. The last tests cover
 * the positions of checklist marks and selections reaching past the end of the text.
 */
#include "notes/markdown/markdown_source_editing.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

using Kind = NoteFormattingAction::Kind;

// Texts with their selection drawn in: ⟦ and ⟧ around a selection, ‸ for a caret.
constexpr char16_t kOpen = u'⟦';
constexpr char16_t kClose = u'⟧';
// Each mark fits in one UTF-16 unit, as `parse` looks at one QChar at a time, and none may occur
// in the text of a case.
constexpr char16_t kCaret = u'‸';

// The selection counts positions in `text`, from which the marks are already gone.
struct Marked {
    QString text;
    TextRange selection;
};

// Marks are not copied, so the size of the text so far is the position of a mark: "a⟦bc⟧d" gives
// "abcd" with location 1 and length 2. An opening mark has to come before its closing one, or the
// location would be -1.
Marked parse(const char16_t* marked)
{
    Marked result;
    qsizetype open = -1;
    for (const QChar c : QString::fromUtf16(marked)) {
        if (c == kCaret) {
            result.selection = {result.text.size(), 0};
        } else if (c == kOpen) {
            open = result.text.size();
        } else if (c == kClose) {
            result.selection = {open, result.text.size() - open};
        } else {
            result.text.append(c);
        }
    }
    return result;
}

// The reverse of `parse`; a selection of length zero is always drawn as a caret.
QString show(const QString& text, TextRange selection)
{
    QString shown = text;
    if (selection.length == 0) {
        shown.insert(selection.location, QChar(kCaret));
    } else {
        // The end goes in first, because inserting the opening mark first would push the end along
        // by one. For "abcd" with location 1 and length 2, the closing mark goes in at 3 and then
        // the opening one at 1.
        shown.insert(selection.end(), QChar(kClose));
        shown.insert(selection.location, QChar(kOpen));
    }
    return shown;
}

// Gives formatting actions and directly called functions one shape, so that a single table can
// hold both.
struct Operation {
    const char* name;
    std::function<std::optional<TextEdit>(QStringView, TextRange)> run;
};

Operation request(const char* name, const NoteFormattingAction& action)
{
    // The action is captured by value, since the operation outlives the temporary it is made from.
    return {name, [action](QStringView text, TextRange selection) {
                return MarkdownSourceEditing::perform(action, text, selection);
            }};
}

const Operation bold = request("bold", NoteFormattingAction::of(Kind::bold));
const Operation italic = request("italic", NoteFormattingAction::of(Kind::italic));
const Operation underline = request("underline", NoteFormattingAction::of(Kind::underline));
const Operation strike = request("strikethrough", NoteFormattingAction::of(Kind::strikethrough));
const Operation title = request("title", NoteFormattingAction::of(Kind::title));
const Operation separator = request("separator", NoteFormattingAction::of(Kind::separator));
const Operation checklist = request("checklist", NoteFormattingAction::of(Kind::checklist));
const Operation quote = request("quote", NoteFormattingAction::of(Kind::quote));
// This changes boxes that are already there, whereas `checklist` above puts a new `- [ ] ` in
// front of lines.
const Operation toggle{"toggle", MarkdownSourceEditing::toggleChecklist};
const Operation returnKey{"return", MarkdownSourceEditing::continueChecklist};
// A function and not a constant, as the address differs from case to case; one without a protocol
// gets https.
Operation link(const char16_t* address)
{
    return request("link", NoteFormattingAction::link(QString::fromUtf16(address)));
}

}

// Toggling ticks the open boxes if there are any and unticks all of them only when every one is
// ticked. A selection that ends right after a line break does not reach into the next line. Return
// repeats indentation and bullet with an open box, but on an item without content it removes the
// prefix instead, which is how a list is ended. Because the selection is drawn too, each row also
// fixes where the caret lands.
TEST(MarkdownSourceEditing, OperationsOnTextAndSelection)
{
    struct Case {
        const char* name;
        Operation operation;
        const char16_t* before;
        const char16_t* after; // nullptr: the operation does nothing
    };
    // Wrapping moves the markers inside outer spaces: " word " selected whole becomes " **word** "
    // with location 3 and length 4. The separator goes in at the start of the caret's line, with a
    // blank line before it if the line above has text, because dashes right under text would make
    // that text a heading in Markdown. Prefixing treats each line in the selection, empty ones
    // inside it included, keeps every line's own break and puts the caret after the block.
    const Case cases[] = {
        // Checklist toggle
        {"ticks only the unticked box", toggle, u"⟦- [ ] a\n- [x] b⟧", u"⟦- [x] a\n- [x] b⟧"},
        {"all ticked: unticks every box", toggle, u"⟦- [x] a\n- [X] b⟧", u"⟦- [ ] a\n- [ ] b⟧"},
        {"numbered item with capital X", toggle, u"1. [X] done‸", u"1. [ ] done‸"},
        {"numbered with a parenthesis", toggle, u"‸2) [ ] two", u"‸2) [x] two"},
        {"indented with a tab", toggle, u"\t* [ ] a‸", u"\t* [x] a‸"},
        {"two spaces before the box", toggle, u"-  [ ] a‸", nullptr},
        {"no box on the line", toggle, u"plain‸\n- [ ] other", nullptr},
        {"selection ending after a break leaves the next line", toggle, u"⟦- [ ] a\n⟧- [ ] b", u"⟦- [x] a\n⟧- [ ] b"},
        {"caret on the second of CR LF lines", toggle, u"- [ ] a\r\n- [ ] b‸\r\n", u"- [ ] a\r\n- [x] b‸\r\n"},
        {"unicode digits number an item", toggle, u"‸١. [ ] arabic", u"‸١. [x] arabic"},
        // Return
        {"continues a ticked item unticked", returnKey, u"- [x] task‸", u"- [x] task\n- [ ] ‸"},
        {"keeps indentation and marker", returnKey, u"  * [x] task‸", u"  * [x] task\n  * [ ] ‸"},
        {"splits an item in the middle", returnKey, u"- [ ] ab‸cd", u"- [ ] ab\n- [ ] ‸cd"},
        {"replaces the selection", returnKey, u"- [ ] a⟦bc⟧d", u"- [ ] a\n- [ ] ‸d"},
        {"empty item: the prefix goes", returnKey, u"- [ ] ‸", u"‸"},
        {"empty item before other lines", returnKey, u"a\n+ [x] ‸\nb", u"a\n‸\nb"},
        {"blank content counts as empty", returnKey, u"- [ ]  \t‸\r\nx", u" \t‸\r\nx"},
        {"numbered items do not continue", returnKey, u"1. [X] done‸", nullptr},
        {"plain line", returnKey, u"text‸", nullptr},
        {"no space after the box", returnKey, u"- [ ]x‸", nullptr},
        // Wrapping
        {"bold around a word, outside its spaces", bold, u"⟦ word ⟧", u" **⟦word⟧** "},
        {"bold of spaces only", bold, u"a⟦   ⟧b", nullptr},
        {"bold at a caret", bold, u"a‸b", u"a**‸**b"},
        {"markers are added, never removed", bold, u"⟦**a**⟧", u"**⟦**a**⟧**"},
        {"italic", italic, u"⟦x⟧", u"*⟦x⟧*"},
        {"underline at a caret", underline, u"‸", u"<u>‸</u>"},
        {"strikethrough keeps a line break outside", strike, u"⟦gone\n⟧", u"~~⟦gone⟧~~\n"},
        // Title
        {"title in an empty note", title, u"‸", nullptr},
        {"title on a heading", title, u"# Heading‸", nullptr},
        {"title on text", title, u"te⟦x⟧t", u"# te⟦x⟧t"},
        {"title on a second-level heading", title, u"## two‸", u"# ## two‸"},
        {"title on the line of the selection's start", title, u"a\r\n⟦b\nc⟧", u"a\r\n# ⟦b\nc⟧"},
        // Separator
        {"separator on the first line", separator, u"ab‸c", u"---\n\n‸abc"},
        {"separator on an empty middle line", separator, u"abc\n‸\nxyz", u"abc\n\n---\n‸\nxyz"},
        {"separator after a final break", separator, u"abc\n‸", u"abc\n\n---\n\n‸"},
        {"separator in an empty note", separator, u"‸", u"---\n\n‸"},
        {"separator after a blank line", separator, u"a\n \nb‸", u"a\n \n---\n\n‸b"},
        {"separator on a CR LF line", separator, u"a\r\nb‸", u"a\r\n\n---\n\n‸b"},
        // Prefixing lines
        {"quote two lines", quote, u"⟦a\nb⟧\n", u"> a\n> b\n‸"},
        {"quote keeps the break after the block", quote, u"⟦a\nb\n⟧c", u"> a\n> b\n‸c"},
        {"an empty line inside gets the prefix", quote, u"⟦a\n\nb⟧", u"> a\n> \n> b‸"},
        {"checklist on a caret line", checklist, u"x‸y", u"- [ ] xy‸"},
        {"already prefixed lines get it again", checklist, u"⟦- [ ] a⟧", u"- [ ] - [ ] a‸"},
        {"caret on the empty last line", quote, u"a\n‸", nullptr},
        {"empty note", quote, u"‸", nullptr},
        {"CR LF is one break", quote, u"⟦a\r\nb\r\n⟧", u"> a\r\n> b\r\n‸"},
        {"each line keeps its own break", quote, u"⟦a\rb\u2028c\u2029d⟧", u"> a\r> b\u2028> c\u2029> d‸"},
        // Links
        {"link around the selection", link(u"a.b"), u"⟦here⟧", u"[here](https://a.b)‸"},
        {"link at a caret", link(u"a.b"), u"‸", u"[link text](https://a.b)‸"},
        {"other protocols are refused", link(u"ftp://a.b"), u"⟦x⟧", nullptr},
        {"non-ASCII addresses are encoded", link(u"https://例え.jp/é?q=ü"), u"‸",
         u"[link text](https://xn--r8jz45g.jp/%C3%A9?q=%C3%BC)‸"},
        {"brackets in the link text stay", link(u"a.b"), u"⟦[x]⟧", u"[[x]](https://a.b)‸"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + c.operation.name + ")");
        const Marked before = parse(c.before);
        // The operation sees `before.text` through a view, so the text has to be held in a
        // variable while it runs.
        const std::optional<TextEdit> edit = c.operation.run(before.text, before.selection);
        if (!c.after) {
            // The message dereferences `edit`, which is sound because a streamed message is
            // evaluated only when the expectation fails, and then there is an edit.
            EXPECT_FALSE(edit.has_value()) << show(edit->applied(before.text), edit->selection).toStdString();
            continue;
        }
        // Has to end the test on failure, as the next line dereferences the edit.
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(show(edit->applied(before.text), edit->selection).toStdString(),
                  QString::fromUtf16(c.after).toStdString());
    }
}

TEST(MarkdownSourceEditing, ChecklistMarksAreFoundLineByLine)
{
    // Four of the five lines are selected and one of them has no box, which leaves three marks.
    const Marked marked = parse(u"⟦- [ ] a\n  text\n3. [x] b\r\n+ [X] c⟧\n- [ ] not selected");
    const QList<TextRange> marks = MarkdownSourceEditing::checklistMarkerRanges(marked.text, marked.selection);
    ASSERT_EQ(marks.size(), 3);
    for (const TextRange& mark : marks) {
        EXPECT_EQ(mark.length, 1);
        // A range covers only the character between the brackets: in "- [ ] a" it is location 3,
        // length 1, with the bracket at 2.
        EXPECT_EQ(marked.text.at(mark.location - 1), QLatin1Char('['));
    }
    // The search is case-sensitive, so it passes over the `[x]` of the line before and finds the
    // last selected box.
    EXPECT_EQ(marks[2].location, marked.text.indexOf(QLatin1String("[X]")) + 1);
}

TEST(MarkdownSourceEditing, ASelectionPastTheEndDoesNothing)
{
    const QString text = QStringLiteral("- [ ] a");
    // Starts inside the 7 characters but ends at 15, so checking the start alone would not be
    // enough to reject it.
    const TextRange outside{5, 10};
    EXPECT_TRUE(MarkdownSourceEditing::checklistMarkerRanges(text, outside).isEmpty());
    // A link needs an address, so its action is made differently from the others.
    for (Kind kind : {Kind::bold, Kind::title, Kind::checklist, Kind::link}) {
        EXPECT_FALSE(MarkdownSourceEditing::perform(kind == Kind::link ? NoteFormattingAction::link(QStringLiteral("a.b"))
                                                                       : NoteFormattingAction::of(kind),
                                                    text, outside))
            << int(kind);
    }
    EXPECT_FALSE(MarkdownSourceEditing::continueChecklist(text, outside));
    // The divider clamps its caret instead.
    const std::optional<TextEdit> divider = MarkdownSourceEditing::insertSeparator(text, {50, 0});
    // Position 50 becomes the end of the only line, and the divider goes to that line's start,
    // with no blank line before it because nothing is above.
    ASSERT_TRUE(divider);
    EXPECT_EQ(divider->applied(text), QStringLiteral("---\n\n- [ ] a"));
}

}
