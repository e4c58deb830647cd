#include "platform/file_drop.h"

#include <QMimeData>

namespace qm {

namespace FileDrop {

QList<QUrl> fileURLs(const QMimeData* mimeData)
{
    QList<QUrl> urls;
    if (!mimeData || !mimeData->hasUrls())
        return urls;
    for (const QUrl& url : mimeData->urls())
        if (url.isLocalFile())
            urls.append(url);
    return urls;
}

bool isFileDrop(const QMimeData* mimeData) { return !fileURLs(mimeData).isEmpty(); }

}

}
