#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace qm {

// The program's bundled pictures, named like the symbols they stand for
// ("folder", "sun.max.fill", ...), drawn in one color.
namespace SymbolIcons {

QIcon icon(const QString& name, const QColor& color);
bool exists(const QString& name);

}

}
