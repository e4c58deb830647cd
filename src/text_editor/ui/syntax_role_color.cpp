/*
 * Picks the theme colour for a lexer role; a value outside the listed roles falls past the switch
 * and gets the plain editor text colour.
 */
#include "text_editor/ui/syntax_role_color.h"

namespace qm {

QColor syntaxRoleColor(SyntaxRole role, const ThemeColors& colors)
{
    switch (role) {
    case SyntaxRole::editorText: return colors.editorText;
    case SyntaxRole::syntaxKeyword: return colors.syntaxKeyword;
    case SyntaxRole::syntaxString: return colors.syntaxString;
    case SyntaxRole::syntaxComment: return colors.syntaxComment;
    case SyntaxRole::syntaxNumber: return colors.syntaxNumber;
    }
    return colors.editorText;
}

}
