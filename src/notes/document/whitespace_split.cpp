/*
 * Measures the trailing whitespace only on what follows the leading part, so text of nothing but
 * whitespace is not counted twice.
 */
#include "notes/document/whitespace_split.h"

#include "platform/unicode_text.h"

namespace qm {

WhitespaceSplit splitSurroundingWhitespace(const QString& text)
{
    const qsizetype leading = UnicodeText::leadingWhitespaceLength(text);
    const qsizetype trailing = UnicodeText::trailingWhitespaceLength(QStringView(text).mid(leading));
    return {text.left(leading), text.mid(leading, text.size() - leading - trailing), text.right(trailing)};
}

}
