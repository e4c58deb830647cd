#include "text_editor/model/autosave_error.h"

namespace qm {

QString caseName(AutosaveError error)
{
    switch (error) {
    case AutosaveError::fileChangedOutsideApp: return QStringLiteral("fileChangedOutsideApp");
    case AutosaveError::modificationDateUnavailable: return QStringLiteral("modificationDateUnavailable");
    }
    Q_UNREACHABLE();
    return QString();
}

QString description(AutosaveError error)
{
    switch (error) {
    case AutosaveError::fileChangedOutsideApp:
        return QStringLiteral("The file changed outside the app; autosave was skipped to avoid overwriting it.");
    case AutosaveError::modificationDateUnavailable: return QStringLiteral("The file modification date is unavailable.");
    }
    Q_UNREACHABLE();
    return QString();
}

}
