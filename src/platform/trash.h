#pragma once

#include "platform/result.h"

#include <QString>

namespace qm {

namespace Trash {

// Moves a file or folder to the user's Trash; the result is where it went.
Result<QString> moveToTrash(const QString& path);

}

}
