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

// What a click on a link of the preview may open: an http, https or mailto
// URL (scheme in any case), or nothing; a space in it is percent-encoded. A mailto URL keeps only its subject,
// body, cc and bcc fields, so a note cannot make the mail program attach a file.
std::optional<QUrl> linkToOpen(const QString& destination);

}
