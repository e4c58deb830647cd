/*
 * Works on file paths only: one function reduces a path to a key that can be compared, the other
 * builds a file name to offer from a tab's current one.
 */
#include "text_editor/model/tab_naming.h"

#include "text_editor/syntax/syntax_highlighter.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace TabNaming {

QString comparisonKey(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QString canonical = QFileInfo(clean).canonicalFilePath();
    // canonicalFilePath() is empty when the file does not exist, so such a path is compared in its
    // cleaned form.
    return canonical.isEmpty() ? clean : canonical;
}

QString suggestedSaveName(const Tab& tab)
{
    if (!tab.hasFile())
        return QStringLiteral("Untitled.txt");
    const QString name = QFileInfo(tab.filePath()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading or final dot starts no extension: ".profile" is kept whole as the base.
    const bool hasExtension = dot > 0 && dot + 1 < name.size();
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1).toLower() : QString();
    return base + QLatin1Char('.') + (SyntaxHighlighter::isLanguageExtension(extension) ? extension : QStringLiteral("txt"));
}

}

}
