#pragma once

#include <QList>
#include <QUrl>

class QMimeData;
class QObject;

namespace qm {

// Files dragged onto the window: the local file URLs a drag carries, in order.
// A drag without any (plain text, web links) is not a file drop.
namespace FileDrop {

QList<QUrl> fileURLs(const QMimeData* mimeData);
bool isFileDrop(const QMimeData* mimeData);

// A widget that takes file drags itself: the window's own file drop leaves
// the drags over it alone, also those from other programs.
void setTakesFileDrops(QObject* widget);
bool takesFileDrops(const QObject* widget);

}

}
