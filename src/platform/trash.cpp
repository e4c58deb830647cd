#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace Trash {

QString moveToTrash(const QString& path, QString* trashedPath)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return QStringLiteral("No such file or directory");
    // Qt 6.4 reports success and moves the file into the working directory
    // when the data folder that holds the Trash does not exist yet.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder))
        return QStringLiteral("The Trash folder is not available.");
    QFile file(path);
    if (!file.moveToTrash())
        return file.errorString().isEmpty() ? QStringLiteral("The item could not be moved to the Trash.")
                                            : file.errorString();
    if (trashedPath)
        *trashedPath = file.fileName();
    return QString();
}

}

}
