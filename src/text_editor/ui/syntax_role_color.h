#pragma once

#include "state/theme_colors.h"
#include "text_editor/syntax/syntax_run.h"

#include <QColor>

namespace qm {

// The theme's color for a lexer's role.
QColor syntaxRoleColor(SyntaxRole role, const ThemeColors& colors);

}
