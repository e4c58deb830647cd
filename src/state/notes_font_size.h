#pragma once

#include <QString>

namespace qm {

class SettingsStore;

// The notes pane's base font size in points, kept in the user defaults. The
// settings window steps it by whole points between the two limits.
namespace NotesFontSize {

inline const QString key = QStringLiteral("notesFontSize");
constexpr double defaultSize = 14.0;
constexpr double minimum = 10.0;
constexpr double maximum = 28.0;

// The stored size as it is; the default when nothing readable as a number is stored.
double stored(const SettingsStore& settings);
void store(SettingsStore& settings, double size);

// "Notes font size: 14 pt": the fraction dropped. Only an edit of the settings
// file from outside can store a size that is no finite number; it reads as the default.
QString label(double size);

// Whether one step up (+1) or down (-1) changes the size, and the size it gives:
// a whole point more or less, kept within the limits.
bool canStep(double size, int direction);
double stepped(double size, int direction);

}

}
