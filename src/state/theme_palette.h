#pragma once

#include "state/theme_colors.h"

#include <QPalette>

class QWidget;

namespace qm {

// Applies a theme's colors to a widget's palette, so plain Qt widgets inside
// follow the theme without colors of their own.
namespace ThemePalette {

// `base` with every role the theme names replaced by the theme's color.
QPalette palette(const ThemeColors& colors, QPalette base);
void apply(QWidget* widget, const ThemeColors& colors);
// Fills a widget's background with one color.
void fillBackground(QWidget* widget, const QColor& color);
// Text that matters less than the text beside it: the text color, faded.
QColor secondaryText(const ThemeColors& colors);

}

}
