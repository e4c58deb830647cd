#pragma once

#include <QColor>

namespace qm {

// The thirteen colour roles of a theme. Views name colours by role and never
// keep colours of their own.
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

// The standard named colours, the same in every view.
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
