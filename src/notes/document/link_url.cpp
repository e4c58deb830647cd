/*
 * Turns link text into URLs at two points: normalizedLinkURL completes or refuses what was typed,
 * and linkToOpen decides what a click may open. Both parse strictly and return nothing for refused
 * input. Neither relies on the other having run.
 */
#include "notes/document/link_url.h"

#include "notes/document/whitespace_split.h"

#include <QUrlQuery>

namespace qm {

namespace {

std::optional<QUrl> parsed(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> asHttps(const QString& text) { return parsed(QStringLiteral("https://") + text); }

}

std::optional<QUrl> normalizedLinkURL(const QString& text)
{
    const QString trimmed = splitSurroundingWhitespace(text).core;
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> components = parsed(trimmed);
    // `example.com` parses without a scheme, and text that does not parse at all gets a second try
    // with the https prefix.
    if (!components || components->scheme().isEmpty())
        return asHttps(trimmed);

    const QString scheme = components->scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return components;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // QUrl also accepts `http:page`, which names no host; only the form with the two slashes
        // passes.
        if (trimmed.toLower().startsWith(scheme + QLatin1String("://")))
            return components;
        return std::nullopt;
    }
    // A host followed by a port reads as a scheme and a path.
    if (trimmed.contains(QLatin1String("://")))
        return std::nullopt;
    // `localhost:8080` arrives here with the scheme `localhost` and becomes an https URL with port
    // 8080. Text that does not parse even with the prefix yields nothing.
    return asHttps(trimmed);
}

const QSet<QString>& allowedLinkSchemes()
{
    static const QSet<QString> schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    return schemes;
}

std::optional<QUrl> linkToOpen(const QString& destination)
{
    // An address in angle brackets may hold spaces, which a strict URL refuses.
    QUrl url(QString(destination).replace(u' ', QStringLiteral("%20")), QUrl::StrictMode);
    if (!url.isValid() || !allowedLinkSchemes().contains(url.scheme().toLower()))
        return std::nullopt;
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 && url.hasQuery()) {
        static const QSet<QString> kept{QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("cc"),
                                        QStringLiteral("bcc")};
        QUrlQuery fields;
        // Fully encoded values keep an escaped `&` inside a body from being read as the start of a
        // new field.
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
            if (kept.contains(key.toLower()))
                fields.addQueryItem(key, value);
        }
        // `attach=x&subject=Hi` becomes `subject=Hi`. With no field kept, the null string removes
        // the query together with its question mark.
        url.setQuery(fields.isEmpty() ? QString() : fields.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

}
