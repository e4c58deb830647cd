#pragma once

#include <QColor>

namespace qm {

// The thirteen color roles of a theme. Views name colors by role and never
// keep colors of their own.
struct ThemeColors {
    QColor background;
    QColor text;
    QColor tabBackground;
    QColor tabText;
    QColor tabSelected;
    QColor editorBackground;
    QColor editorText;
    QColor lineNumbers;
    QColor selection;
    QColor syntaxKeyword;
    QColor syntaxString;
    QColor syntaxComment;
    QColor syntaxNumber;

    static ThemeColors light();
    static ThemeColors dark();

    bool operator==(const ThemeColors&) const = default;
};

// The standard named colors, the same in every view.
namespace NamedColor {
QColor white();
QColor black();
QColor blue();
QColor red();
QColor purple();
QColor cyan();
QColor orange();
}

}
