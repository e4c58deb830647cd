#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm {

// The address of a link the user typed, made safe to insert: bare host names
// become https addresses; only http, https and mailto addresses with a scheme
// are kept, and other protocols are refused.
std::optional<QUrl> normalizedLinkURL(const QString& text);

// The schemes the preview opens when a link is clicked.
const QSet<QString>& allowedLinkSchemes();

}
