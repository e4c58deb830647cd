/*
 * Hands a valid http or https link to the desktop, comparing the scheme in lower case.
 */
#include "shell/about_links.h"

#include <QDesktopServices>

namespace qm {

namespace AboutLinks {

bool open(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

}

}
