#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

namespace qm {

// Files dragged onto the window: the local file URLs a drag carries, in order.
// A drag without any (plain text, web links) is not a file drop.
namespace FileDrop {

QList<QUrl> fileURLs(const QMimeData* mimeData);
bool isFileDrop(const QMimeData* mimeData);

}

}
