#pragma once

#include "text_editor/syntax/syntax_run.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// The text editor's coloring without a view: the language a file is in, by
// its extension, and the colored runs of a text in a language. Views map the
// runs' roles to their theme's colors.
namespace SyntaxHighlighter {

// The language of a file from its extension, lower-cased: "swift", "python",
// "html", "css", "javascript", "php", "json", "markdown" or "xml". An empty
// path (no file) and any other extension give nothing.
std::optional<QString> language(const QString& filePath);

// Whether a lower-case extension names one of the languages above; Save As
// keeps such an extension and offers "txt" for any other.
bool isLanguageExtension(QStringView extension);

// The colored runs of a whole text; none for a language without a lexer.
QList<SyntaxRun> highlight(QStringView text, const std::optional<QString>& language);

}

}
