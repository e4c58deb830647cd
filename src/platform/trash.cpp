#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace Trash {

Result<QString> moveToTrash(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Error::system(QStringLiteral("No such file or directory"));
    // Qt 6.4 reports success and moves the file into the working directory
    // when the data folder that holds the Trash does not exist yet.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder))
        return Error::system(QStringLiteral("The Trash folder is not available."));
    QFile file(path);
    if (!file.moveToTrash())
        return Error::system(file.errorString().isEmpty() ? QStringLiteral("The item could not be moved to the Trash.")
                                                          : file.errorString());
    return file.fileName();
}

}

}
