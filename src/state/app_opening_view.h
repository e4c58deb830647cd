#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The mode shown first at launch, stored under "defaultOpeningView".
enum class AppOpeningView { textEditor, notes };

namespace AppOpeningViews {
QList<AppOpeningView> allCases();
QString rawValue(AppOpeningView view);
// Exact and case-sensitive; any other string gives none.
std::optional<AppOpeningView> fromRawValue(const QString& raw);
// The title the settings window shows.
QString settingsTitle(AppOpeningView view);
}

}
