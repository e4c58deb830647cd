/*
 * Checks the rules that turn typed text into a new note path, and the small helpers for untitled
 * names and case-only renames. The path rules are run from a table: each row gives a note, the
 * typed text and the resulting path, or an empty string when no path may result. Nothing here
 * touches the disk, so the rules are tested on text alone.
 */
#include "notes/workspace/note_names.h"

#include "workspace_test_files.h"

#include <gtest/gtest.h>

namespace qm {

namespace {

struct RenameCase {
    const char* name;
    const char* note;
    const char* typed;
    const char* expected; // empty: the name is refused
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RenameCase& c) { return out << c.name; }

class RenamedNotePath : public testing::TestWithParam<RenameCase> { };

}

TEST_P(RenamedNotePath, KeepsTheNotesExtensionAndRefusesNamesThatAreNoNames)
{
    // The rows hold UTF-8 text, so the conversions must be fromUtf8 for names such as "für 日本" to
    // arrive intact.
    const RenameCase& c = GetParam();
    const std::optional<QString> renamed =
        NoteNames::renamedPath(QString::fromUtf8(c.note), QString::fromUtf8(c.typed));
    if (QByteArray(c.expected).isEmpty())
        EXPECT_EQ(renamed, std::nullopt);
    else
        EXPECT_EQ(renamed, std::optional<QString>(QString::fromUtf8(c.expected)));
}

// With "/n/Ideas.markdown", a typed "Plans.md" loses .md as a note extension and gets the note's
// own .markdown back, while "Plans.old" keeps .old as part of the name. A typed ".md" leaves
// nothing and is refused. Direction controls are refused because they can make a name display
// differently from what it is; letters of right-to-left scripts are ordinary text and stay. Row
// names become test names, so they must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RenamedNotePath, testing::Values(
    RenameCase{"plain", "/n/Ideas.markdown", "Plans", "/n/Plans.markdown"},
    RenameCase{"typed_note_extension_dropped", "/n/Ideas.markdown", "Plans.md", "/n/Plans.markdown"},
    RenameCase{"typed_txt_dropped", "/n/Ideas.markdown", "Plans.txt", "/n/Plans.markdown"},
    RenameCase{"typed_extension_in_capitals_dropped", "/n/Ideas.md", "Plans.MD", "/n/Plans.md"},
    RenameCase{"other_extension_kept_in_the_name", "/n/Ideas.markdown", "Plans.old", "/n/Plans.old.markdown"},
    RenameCase{"own_extension_keeps_its_case", "/n/Ideas.TXT", "Plans", "/n/Plans.TXT"},
    RenameCase{"no_own_extension_gets_md", "/n/Ideas", "Plans", "/n/Plans.md"},
    RenameCase{"surrounding_blanks_trimmed", "/n/a.md", " \t Plans \n", "/n/Plans.md"},
    RenameCase{"in_a_subfolder", "/n/sub/a.md", "b", "/n/sub/b.md"},
    RenameCase{"at_the_root_of_the_file_system", "/a.md", "b", "/b.md"},
    RenameCase{"only_an_extension_left", "/n/a.md", ".md", ""},
    RenameCase{"empty", "/n/a.md", "", ""},
    RenameCase{"blanks_only", "/n/a.md", "   ", ""},
    RenameCase{"dot", "/n/a.md", ".", ""},
    RenameCase{"dot_dot", "/n/a.md", "..", ""},
    RenameCase{"hidden", "/n/a.md", ".plans", ""},
    RenameCase{"slash", "/n/a.md", "x/y", ""},
    RenameCase{"slash_with_note_extension", "/n/a.md", "../b.md", ""},
    RenameCase{"trailing_slash", "/n/x.md", "a.md/", ""},
    RenameCase{"trailing_slashes", "/n/x.md", "a//", ""},
    RenameCase{"line_break_inside", "/n/a.md", "two\nlines", ""},
    RenameCase{"carriage_return_inside", "/n/a.md", "two\rlines", ""},
    RenameCase{"tab_inside", "/n/a.md", "a\tb", ""},
    RenameCase{"other_control_character", "/n/a.md", "a\x1b[31mb", ""},
    RenameCase{"next_line_control", "/n/a.md", "a\u0085b", ""},
    RenameCase{"line_separator", "/n/a.md", "a\u2028b", ""},
    RenameCase{"paragraph_separator", "/n/a.md", "a\u2029b", ""},
    RenameCase{"right_to_left_override", "/n/a.md", "invoice\u202Edm.exe", ""},
    RenameCase{"left_to_right_embedding", "/n/a.md", "a\u202Ab", ""},
    RenameCase{"pop_directional_formatting", "/n/a.md", "a\u202Cb", ""},
    RenameCase{"right_to_left_isolate", "/n/a.md", "a\u2067b", ""},
    RenameCase{"pop_directional_isolate", "/n/a.md", "a\u2069b", ""},
    RenameCase{"other_scripts_and_spaces_kept", "/n/a.md", "Plan für 日本 2", "/n/Plan für 日本 2.md"},
    RenameCase{"right_to_left_letters_kept", "/n/a.md", "\u05E9\u05DC\u05D5\u05DD", "/n/\u05E9\u05DC\u05D5\u05DD.md"}
), [](const testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

TEST(NoteNames, UntitledNamesAndCaseOnlyRenames)
{
    // The first name carries no number, so the numbered ones begin at 2.
    EXPECT_EQ(NoteNames::untitled(1), QStringLiteral("Untitled.md"));
    EXPECT_EQ(NoteNames::untitled(2), QStringLiteral("Untitled 2.md"));
    EXPECT_EQ(NoteNames::untitled(12), QStringLiteral("Untitled 12.md"));

    // On a file system that ignores case, the target of such a rename is the note's own file, so
    // it must be told apart from a name that is taken. Another spelling or another folder makes it
    // an ordinary rename.
    EXPECT_TRUE(NoteNames::isCaseOnlyRename(QStringLiteral("/n/idea.md"), QStringLiteral("/n/Idea.md")));
    EXPECT_FALSE(NoteNames::isCaseOnlyRename(QStringLiteral("/n/idea.md"), QStringLiteral("/n/ideas.md")));
    EXPECT_FALSE(NoteNames::isCaseOnlyRename(QStringLiteral("/n/idea.md"), QStringLiteral("/m/Idea.md")));
}

}
