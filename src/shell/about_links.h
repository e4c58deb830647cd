#pragma once

#include <QUrl>

namespace qm {

// Where the About section's links lead: the maker's home page and the
// product's page for updates.
namespace AboutLinks {

inline const QUrl website{QStringLiteral("https://quillmere.app")};
inline const QUrl updatesPage{QStringLiteral("https://quillmere.app/updates")};

// Opens a web link in the default browser; any other scheme is refused.
bool open(const QUrl& url);

}

}
