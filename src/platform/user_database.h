#pragma once

#include <QString>

#include <optional>

namespace qm {

// The system's record of the current user.
namespace UserDatabase {

// The home folder the user database records for the current user id (not
// $HOME, which a launcher or sandbox may point elsewhere); none when there
// is no entry or it names no folder.
std::optional<QString> homeFolder();

}

}
