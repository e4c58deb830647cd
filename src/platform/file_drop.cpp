/*
 * Picks the local files out of a drag's data, and marks widgets that handle file drags themselves
 * through a dynamic property on the object.
 */
#include "platform/file_drop.h"

#include <QMimeData>
#include <QObject>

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

namespace {
constexpr const char* kTakesFileDrops = "quillmereTakesFileDrops";
}

void setTakesFileDrops(QObject* widget) { widget->setProperty(kTakesFileDrops, true); }

// An object that was never marked yields an invalid QVariant, which reads as false.
bool takesFileDrops(const QObject* widget) { return widget && widget->property(kTakesFileDrops).toBool(); }

}

}
