#pragma once

#include <QString>

namespace qm {

namespace Trash {

// Moves a file or folder to the user's Trash. Returns an empty string on
// success, otherwise the reason. `trashedPath` receives where it went.
QString moveToTrash(const QString& path, QString* trashedPath = nullptr);

}

}
