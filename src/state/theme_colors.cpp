/*
 * Builds the light and dark color sets from sRGB components between 0 and 1. Small helpers make
 * the colors, NamedColor gives the shared ones, and light() and dark() each fill a new struct per
 * call, so a caller's copy can change without touching another. A role added to the struct needs a
 * value in both functions, since a QColor left unset is invalid.
 */
#include "state/theme_colors.h"

namespace qm {

namespace {
QColor srgb(double red, double green, double blue, double opacity = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}
QColor grey(double white, double opacity = 1.0) { return srgb(white, white, white, opacity); }
// The color is taken by value, so the caller's own keeps its alpha.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}
}

namespace NamedColor {
QColor white() { return grey(1.0); }
QColor black() { return grey(0.0); }
QColor blue() { return srgb(0.0, 0.478, 1.0); }
QColor red() { return srgb(1.0, 0.231, 0.188); }
QColor purple() { return srgb(0.686, 0.322, 0.871); }
QColor cyan() { return srgb(0.196, 0.678, 0.902); }
QColor orange() { return srgb(1.0, 0.584, 0.0); }
}

ThemeColors ThemeColors::light()
{
    ThemeColors c;
    c.background = NamedColor::white();
    c.text = NamedColor::black();
    c.tabBackground = grey(0.95);
    c.tabText = NamedColor::black();
    c.tabSelected = NamedColor::blue();
    c.editorBackground = NamedColor::white();
    c.editorText = NamedColor::black();
    c.lineNumbers = grey(0.7);
    // Translucent, so the background shows through: over the white editor, 30 percent blue blends
    // to about (0.7, 0.84, 1.0).
    c.selection = withOpacity(NamedColor::blue(), 0.3);
    c.syntaxKeyword = NamedColor::blue();
    c.syntaxString = NamedColor::red();
    c.syntaxComment = srgb(0.0, 0.42, 0.12);
    c.syntaxNumber = NamedColor::purple();
    return c;
}

ThemeColors ThemeColors::dark()
{
    ThemeColors c;
    c.background = srgb(0.15, 0.15, 0.18);
    c.text = NamedColor::white();
    c.tabBackground = srgb(0.25, 0.25, 0.28);
    c.tabText = NamedColor::white();
    c.tabSelected = NamedColor::blue();
    c.editorBackground = srgb(0.10, 0.10, 0.12);
    c.editorText = NamedColor::white();
    c.lineNumbers = grey(0.4);
    // Over the dark editor background, 40 percent blue blends to about (0.06, 0.25, 0.47).
    c.selection = withOpacity(NamedColor::blue(), 0.4);
    c.syntaxKeyword = NamedColor::cyan();
    c.syntaxString = NamedColor::orange();
    c.syntaxComment = srgb(0.45, 0.78, 0.48);
    c.syntaxNumber = NamedColor::purple();
    return c;
}

}
