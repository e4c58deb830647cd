#pragma once

#include <QString>

namespace qm {

// A text cut into its leading whitespace, its core and its trailing whitespace
// (Unicode whitespace, line breaks included).
struct WhitespaceSplit {
    QString leading;
    QString core;
    QString trailing;

    friend bool operator==(const WhitespaceSplit&, const WhitespaceSplit&) = default;
};

// A text of whitespace only is all leading.
WhitespaceSplit splitSurroundingWhitespace(const QString& text);

}
