/*
 * Derives a tab's local path and shown name from its URL, untitled tabs included.
 */
#include "text_editor/model/tab.h"

namespace qm {

QString Tab::filePath() const
{
    return fileURL.isEmpty() ? QString() : fileURL.toLocalFile();
}

QString Tab::fileName() const
{
    const QString name = fileURL.fileName();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

}
