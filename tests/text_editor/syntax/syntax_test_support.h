#pragma once

#include "text_editor/syntax/syntax_lexer.h"

#include <QString>

namespace qm {

// One mark per UTF-16 unit: "." editor text, "K" keyword, "S" string, "C" comment,
// "N" number. Tables compare texts with their marks.
QString roleMarks(SyntaxLanguage language, const QString& text);
QString roleMarks(qsizetype length, const QList<SyntaxRun>& runs);

}
