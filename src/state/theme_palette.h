#pragma once

#include "state/theme_colors.h"

class QWidget;

namespace qm {

// Applies a theme's colours to a widget's palette, so plain Qt widgets inside
// follow the theme without colours of their own.
namespace ThemePalette {

void apply(QWidget* widget, const ThemeColors& colors);
// Fills a widget's background with one colour.
void fillBackground(QWidget* widget, const QColor& colour);

}

}
