#pragma once

#include <QString>

namespace qm::SavingContents {

// The texts the saving program writes in turn, and the one the file starts
// with; all of the same length and each line says which text it belongs to,
// so a torn or mixed file shows.
inline QString text(char which, qsizetype size)
{
    QString text;
    text.reserve(size);
    const QString line = QStringLiteral("%1 line of the %1 text, written whole or not at all\n").arg(QChar::fromLatin1(which));
    while (text.size() + line.size() <= size)
        text.append(line);
    text.append(QString(size - text.size(), QChar::fromLatin1(which)));
    return text;
}

inline constexpr qsizetype textEditorFileSize = 16 * 1024 * 1024;
inline constexpr qsizetype noteSize = 2 * 1024 * 1024;

}
