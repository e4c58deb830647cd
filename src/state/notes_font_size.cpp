/*
 * Reads, stores, labels and steps the notes font size. Reading and storing pass a number through
 * unclamped; the limits come in only when canStep() and stepped() work on it.
 */
#include "state/notes_font_size.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace NotesFontSize {

namespace {
// NaN and the infinities become 14, so the label and the steps calculate with a finite number.
double finiteOrDefault(double size) { return std::isfinite(size) ? size : defaultSize; }
}

double stored(const SettingsStore& settings)
{
    bool isNumber = false;
    const double size = settings.value(key).toDouble(&isNumber);
    return isNumber ? size : defaultSize;
}

void store(SettingsStore& settings, double size) { settings.setValue(key, size); }

QString label(double size)
{
    // + 0.0 turns a negative zero into zero, so a size in (-1, 0) reads "0".
    const double whole = std::trunc(finiteOrDefault(size)) + 0.0;
    return QStringLiteral("Notes font size: ") + QString::number(whole, 'f', 0) + QStringLiteral(" pt");
}

bool canStep(double size, int direction)
{
    const double current = finiteOrDefault(size);
    return direction > 0 ? current < maximum : current > minimum;
}

double stepped(double size, int direction)
{
    const double current = finiteOrDefault(size);
    if (!canStep(current, direction))
        return current;
    // The clamp shortens a step that would cross a limit: 27.5 up gives 28, not 28.5.
    return std::clamp(current + (direction > 0 ? 1.0 : -1.0), minimum, maximum);
}

}

}
