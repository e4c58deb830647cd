#pragma once

#include <QList>
#include <QStringView>

#include <optional>

class QWidget;

namespace qm {

// "Indent Selection": four spaces at the start of every line the selection
// touches, empty lines included. A selection that ends just after a line
// break leaves the next line alone. Positions are UTF-16 code units.
namespace IndentSelection {

inline constexpr QStringView indent = u"    ";

struct Plan {
    qsizetype blockStart = 0; // start of the first touched line
    qsizetype blockEnd = 0;   // after the last touched line's break, or the end of the text
    QList<qsizetype> lineStarts; // where the spaces go, ascending
    qsizetype indentedLength() const { return blockEnd - blockStart + indent.size() * lineStarts.size(); }
};

// Line breaks are LF, CR, CR LF, NEL, U+2028 and U+2029. None when the
// selection lies outside the text.
std::optional<Plan> plan(QStringView text, qsizetype location, qsizetype length);

// The block's text with the spaces inserted.
QString indentedBlock(QStringView text, const Plan& plan);

// Indents in the focused editable text view or field; read-only views and
// other widgets are left alone. Returns whether it edited anything.
bool indentFocusedWidget(QWidget* focusWidget);

}

}
