/*
 * Gives the sentence for each autosave error. The switch has no default, so compilers can warn
 * when a new error lacks its text.
 */
#include "text_editor/model/autosave_error.h"

namespace qm {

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
